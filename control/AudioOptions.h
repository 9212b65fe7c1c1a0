#pragma once
// The Audio page of Options: the master volume (live: written and heard at once, before
// OK), the ingest switches, and the compressor and equaliser, whose switching on or off
// needs a restart of the program and is asked about first.
#include "core/Db.h"

#include <array>
#include <string_view>

namespace kav {

class ControllerView;
class PlayerController;

inline constexpr std::array<std::string_view, 7> kCompressorRatioTexts = {
    "1:1", "3:2", "2:1", "3:1", "4:1", "5:1", "Limit"};
inline constexpr Db kThresholdMin = -20;
inline constexpr Db kThresholdMax = 3;
inline constexpr Db kEqMin = -18;
inline constexpr Db kEqMax = 18;

struct AudioOptions {
    Db masterVolume = 0;
    bool convertMp3 = true;
    bool autoLevel = true;
    bool compressor = false;
    Db compressorThreshold = -6;
    int compressorRatio = 2; // index into kCompressorRatioTexts
    bool multiband = false;
    Db bass = 0;
    Db treble = 0;
};

AudioOptions loadAudioOptions(std::string_view settingsFile);

// The master volume slider moved: written now and applied to the outputs at once.
void setMasterVolumeNow(PlayerController& player, Db volume);

// OK of the page. When a processor is switched on or off the user is told that it needs a
// restart; Cancel there keeps the stored switches (the other values are still written).
// Returns what was written, so the page can show the switches as they are now.
AudioOptions applyAudioOptions(std::string_view settingsFile, ControllerView& view,
                               AudioOptions options);

} // namespace kav
