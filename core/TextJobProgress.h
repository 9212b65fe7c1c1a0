#pragma once
// Job progress as lines of text, for a program without windows (kav-tool): each new
// heading, each new step line (indented), the bar at every tenth it reaches ("  40%"), and
// errors as "Error: <text>", every line after a prefix ("kav-tool: "). A stop is asked for
// with requestStop() from any thread, a signal watcher's included.
#include "core/JobProgress.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace kav {

class TextJobProgress final : public JobProgress {
public:
    explicit TextJobProgress(std::FILE* out = stderr, std::string prefix = {});

    void setHeading(std::string_view text) override;
    void setStep(std::string_view text) override;
    void setFraction(double fraction) override;
    void reportError(std::string_view text) override;
    bool stopRequested() override { return stop_.load(std::memory_order_acquire); }

    void requestStop() { stop_.store(true, std::memory_order_release); }

private:
    void line(std::string_view indent, std::string_view text);

    std::FILE* const out_;
    const std::string prefix_;
    std::mutex mutex_;
    std::string heading_;
    std::string step_;
    int tenths_ = 0; // the last tenth of the bar shown
    std::atomic<bool> stop_{false};
};

} // namespace kav
