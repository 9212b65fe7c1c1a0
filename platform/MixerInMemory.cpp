/*
 * Keeps two lists of lines and two volumes in memory, and the setters simply record what was asked
 * for so that it can be read back. One mutex guards all of it, and each public method takes it
 * once, so calls from several threads do not mix. The line lists get their length in the
 * constructor and keep it afterwards; only levels and switches change.
 */
#include "platform/MixerInMemory.h"

namespace kav::platform {
namespace {

std::vector<MixerInMemory::Line> makeLines(std::vector<std::string> names) {
    std::vector<MixerInMemory::Line> lines;
    // Lines start silent and switched off. The names are moved out of the by-value parameter.
    for (std::string& n : names) lines.push_back({std::move(n), 0, false});
    // Keeps to the limit in the Mixer interface: of 130 names the first 127 remain.
    if (lines.size() > 127) lines.resize(127);
    return lines;
}

bool inRange(int line, size_t count) {
    // The sign is tested before the cast, because -1 as size_t would be a huge number.
    return line >= 0 && size_t(line) < count;
}

} // namespace

MixerInMemory::MixerInMemory(std::vector<std::string> outputLines,
                             std::vector<std::string> recordLines)
    : output_(makeLines(std::move(outputLines))), record_(makeLines(std::move(recordLines))) {}

int MixerInMemory::outputLineCount() {
    std::lock_guard lock(mutex_);
    return int(output_.size());
}

std::string MixerInMemory::outputLineName(int line) {
    std::lock_guard lock(mutex_);
    // An index out of range gives an empty name, not an error.
    return inRange(line, output_.size()) ? output_[size_t(line)].name : std::string();
}

bool MixerInMemory::setOutputLine(int line, uint16_t level) {
    std::lock_guard lock(mutex_);
    if (!inRange(line, output_.size())) return false;
    output_[size_t(line)].level = level;
    // Level 0 also switches the line on; silence comes from the level alone.
    output_[size_t(line)].on = true;
    return true;
}

bool MixerInMemory::setMasterLevel(uint16_t level) {
    std::lock_guard lock(mutex_);
    master_ = level;
    return true;
}

bool MixerInMemory::setWaveLevel(uint16_t level) {
    std::lock_guard lock(mutex_);
    wave_ = level;
    return true;
}

int MixerInMemory::recordLineCount() {
    std::lock_guard lock(mutex_);
    return int(record_.size());
}

std::string MixerInMemory::recordLineName(int line) {
    std::lock_guard lock(mutex_);
    return inRange(line, record_.size()) ? record_[size_t(line)].name : std::string();
}

bool MixerInMemory::selectRecordLine(int line, uint16_t level) {
    std::lock_guard lock(mutex_);
    if (!inRange(line, record_.size())) return false;
    for (size_t i = 0; i < record_.size(); ++i) {
        const bool chosen = i == size_t(line);
        record_[i].level = chosen ? level : 0;
        record_[i].on = chosen;
    }
    return true;
}

std::vector<MixerInMemory::Line> MixerInMemory::outputLines() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so the caller gets a snapshot that later setters do not
    // touch.
    return output_;
}

std::vector<MixerInMemory::Line> MixerInMemory::recordLines() const {
    std::lock_guard lock(mutex_);
    return record_;
}

int MixerInMemory::masterLevel() const {
    std::lock_guard lock(mutex_);
    return master_;
}

int MixerInMemory::waveLevel() const {
    std::lock_guard lock(mutex_);
    return wave_;
}

} // namespace kav::platform
