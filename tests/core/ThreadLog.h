#pragma once
// A LogSink that records the System Log lines other threads write.
#include "core/LogSink.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kav::test {

class ThreadLog final : public LogSink {
public:
    void systemLog(std::string_view text) override {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(text);
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // How many lines begin with `prefix`.
    size_t count(std::string_view prefix) const {
        std::lock_guard lock(mutex_);
        return size_t(std::count_if(lines_.begin(), lines_.end(),
                                    [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace kav::test
