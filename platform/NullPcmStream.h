#pragma once
// A silent stream that takes samples at the pace of real playback, for machines without a
// sound card: a paced timer with no buffer, so a block comes back when its last frame has
// had its time. Derived streams see every sample as it plays (the wav device).
#include "platform/PcmPacer.h"
#include "platform/PcmStream.h"

namespace kav::platform {

class NullPcmStream : public PcmStream {
public:
    using SteadyClock = PcmPacer::SteadyClock;

    PcmStreamOpen open(const PcmFormat& format, PcmOpenMode mode) override;
    size_t room() override { return size_t(pacer_.due()); }
    int64_t write(std::span<const int16_t> samples) override;
    void pause(bool hold) override;
    void drop() override { pacer_.stop(); }
    void wait(size_t frames, int timeoutMs) override;
    void wake() override { pacer_.wake(); }
    void close() override { pacer_.stop(); }

protected:
    // Whether played() wants the samples; without, the device does not render them.
    virtual bool wantsSamples() const { return false; }
    // The samples just played, volume applied (values meaning nothing unless wantsSamples());
    // the first of them played at `start`. On the device thread.
    virtual void played(std::span<const int16_t> samples, SteadyClock::time_point start) {
        (void)samples, (void)start;
    }

private:
    PcmPacer pacer_;
    size_t channels_ = 1;
};

} // namespace kav::platform
