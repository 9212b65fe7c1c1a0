#pragma once
// A mixer whose lines are plain values: the virtual back end's, and a stand-in for tests.
#include "platform/Mixer.h"

#include <mutex>
#include <vector>

namespace kav::platform {

class MixerInMemory final : public Mixer {
public:
    struct Line {
        std::string name;
        uint16_t level = 0;
        bool on = false;
    };

    MixerInMemory(std::vector<std::string> outputLines, std::vector<std::string> recordLines);

    int outputLineCount() override;
    std::string outputLineName(int line) override;
    bool setOutputLine(int line, uint16_t level) override;
    bool setMasterLevel(uint16_t level) override;
    bool setWaveLevel(uint16_t level) override;
    int recordLineCount() override;
    std::string recordLineName(int line) override;
    bool selectRecordLine(int line, uint16_t level) override;

    std::vector<Line> outputLines() const;
    std::vector<Line> recordLines() const;
    int masterLevel() const; // -1 before the first set
    int waveLevel() const;

private:
    mutable std::mutex mutex_;
    std::vector<Line> output_;
    std::vector<Line> record_;
    int master_ = -1;
    int wave_ = -1;
};

} // namespace kav::platform
