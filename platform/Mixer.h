#pragma once
// The hardware mixer of one sound device: its playback source lines (microphone, line in,
// ...) that the card routes to the speakers itself, its master and wave volumes, and the
// record lines. Levels are 0..65535, scaled to the control's own range by the back end.
#include <cstdint>
#include <string>

namespace kav::platform {

class Mixer {
public:
    virtual ~Mixer() = default;

    // Source lines of the playback side (at most 127).
    virtual int outputLineCount() = 0;
    virtual std::string outputLineName(int line) = 0;
    // Sets every volume of the line and switches it on (unmuted); level 0 is silent.
    virtual bool setOutputLine(int line, uint16_t level) = 0;

    // The speaker (master) and wave (PCM) volumes; false when the card has no such control.
    virtual bool setMasterLevel(uint16_t level) = 0;
    virtual bool setWaveLevel(uint16_t level) = 0;

    // Source lines of the record side (at most 127).
    virtual int recordLineCount() = 0;
    virtual std::string recordLineName(int line) = 0;
    // Makes `line` the one recorded from at `level`: the others are muted and turned down.
    virtual bool selectRecordLine(int line, uint16_t level) = 0;
};

} // namespace kav::platform
