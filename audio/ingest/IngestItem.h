#pragma once
// Processing one item of the ingest queue: its level scan (loudness and cue points
// written to the record) and, for a WAV item, its conversion to MP3 by the encoder.
#include "audio/ingest/EncoderCommand.h"

#include <functional>
#include <string>
#include <string_view>

namespace kav {

enum class IngestResult { done, stopped, failed };

// What one item's processing reads from its player, taken afresh for each item.
struct IngestOptions {
    bool autoLevel = true;
    bool convertMp3 = true;
    EncoderSettings encoder;
    std::string encoderProgram; // "" when the encoder component is not installed
};

using IngestStopTest = std::function<bool()>;
// Told each error the processing meets, as one line.
using IngestErrorReport = std::function<void(std::string_view text)>;

// How long the conversion waits for a WAV that a player holds, and how often it looks.
inline constexpr int64_t kWavInUseWaitMs = 360'000;
inline constexpr int64_t kWavInUseCheckMs = 500;

// The level scan of the item's audio (any type); then, for a WAV item with `convertMp3`,
// the conversion. Failed when the audio does not open or has more than two channels; the
// item then keeps its files and its audio type.
IngestResult processIngestItem(std::string_view record, const IngestOptions& options,
                               const IngestStopTest& stop, const IngestErrorReport& report);

// The WAV beside the record converted to an MP3 of the same name. The encoder writes a
// temporary beside it, which becomes the MP3 only when the encoder exited 0 and the file
// decodes to its end as MP3 audio as long as the WAV's; then the record's audio type turns
// to MP3 and the WAV is deleted. On any failure or a stop, the item keeps its WAV and audio type
// and no MP3 is left.
IngestResult convertItemToMp3(std::string_view record, const IngestOptions& options,
                              const IngestStopTest& stop, const IngestErrorReport& report);

// The path with its extension (after the last "." of the last name) replaced by ".mp3".
std::string mp3PathFor(std::string_view wavPath);
// The encoder's temporary for an MP3 path.
std::string mp3TempPathFor(std::string_view mp3Path);

} // namespace kav
