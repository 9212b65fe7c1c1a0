#pragma once
// Where the layers below the engine write their log lines. The engine supplies the real
// Music, Announcements and System Logs; tests supply a recorder.
#include <string_view>

namespace kav {

class LogSink {
public:
    virtual ~LogSink() = default;
    // One System Log line (the writer adds the time stamp).
    virtual void systemLog(std::string_view text) = 0;
};

} // namespace kav
