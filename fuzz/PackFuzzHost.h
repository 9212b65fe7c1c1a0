#pragma once
// A pack load's player for the fuzzers: nothing plays, nothing is queued, nothing waits,
// and no stop is ever asked for.
#include "core/Clock.h"
#include "core/JobProgress.h"
#include "delivery/packs/PackHost.h"

#include <string>

namespace kav::fuzz {

class PackFuzzHost final : public PackHost, public JobProgress {
public:
    void suspendPlayer() override {}
    void resumePlayer() override {}
    void removeFromPlaylist(std::string_view) override {}
    bool removeFromQueue(std::string_view) override { return false; }
    bool queueForProcessing(std::string_view) override { return true; }
    void autoDeletePass() override {}
    void systemLog(std::string_view) override {}
    const Clock& clock() const override { return clock_; }
    void pause(int64_t) override {}

    void setHeading(std::string_view) override {}
    void setStep(std::string_view) override {}
    void setFraction(double f) override {
        if (!(f >= 0 && f <= 1.0 + 1e-9)) __builtin_trap();
    }
    void reportError(std::string_view text) override {
        if (firstError.empty()) firstError = text;
    }
    bool stopRequested() override { return false; }

    std::string firstError;

private:
    VirtualClock clock_{1'773'144'000'000};
};

} // namespace kav::fuzz
