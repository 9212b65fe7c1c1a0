#pragma once
// What the Play Control dialog previews: a way to open the audio, its length and name,
// and what the caller offers around it.
#include "audio/AudioSink.h"
#include "audio/SourceRef.h"

#include <functional>
#include <string>
#include <string_view>

namespace kav {

struct PreviewItem {
    std::function<SourceRef()> open; // a fresh source at frame 0
    int64_t lengthMs = 0;
    std::string name;
    bool nameReadOnly = false;
    bool closeWhenPlayed = false;
    bool hasPrevious = false;
    bool hasNext = false;
};

// A library item by its record: its audio file by audiotype, its display name.
PreviewItem previewOfRecord(std::string_view record);

// A recording's item: 16-bit stereo WAV at 44100 Hz at `audioPath`.
struct RecordItem : PreviewItem {
    std::string record;
    std::string audioPath;
    int32_t sampleRate = 44100;
    int channels = 2;
    bool nameChanged = false;
    // A writer that keeps the first `ms` milliseconds of the file and writes from there.
    SinkRef openSink(int64_t ms) const;
};
RecordItem recordItemOf(std::string_view record);

} // namespace kav
