#pragma once
// The three logs of one player instance: its Logs folder and its clock. Every layer below
// the engine writes System Log lines through the LogSink side of it.
#include "core/Clock.h"
#include "core/LogSink.h"

#include <string>
#include <string_view>
#include <utility>

namespace kav {

class LogWriter final : public LogSink {
public:
    LogWriter(std::string logsFolder, const Clock& clock)
        : folder_(std::move(logsFolder)), clock_(clock) {}

    void music(std::string_view text);
    void announcements(std::string_view text);
    void system(std::string_view prefix, std::string_view text);
    void systemLog(std::string_view text) override { system({}, text); }

    const std::string& folder() const { return folder_; }
    const Clock& clock() const { return clock_; }

private:
    std::string folder_;
    const Clock& clock_;
};

} // namespace kav
