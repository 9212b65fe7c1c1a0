#pragma once
// A silent input at the pace of real time, for machines without one: a paced timer that
// yields zeros. Time that passes with no block to fill is lost, not made up for.
#include "platform/CaptureStream.h"
#include "platform/PcmPacer.h"

namespace kav::platform {

class NullCaptureStream final : public CaptureStream {
public:
    PcmStreamOpen open(const PcmFormat& format, PcmOpenMode mode) override;
    void start() override { pacer_.stop(); }
    void drop() override { pacer_.stop(); }
    int64_t read(std::span<int16_t> samples) override;
    void wait(size_t frames, int timeoutMs) override;
    void wake() override { pacer_.wake(); }
    void close() override { pacer_.stop(); }

private:
    PcmPacer pacer_;
    size_t channels_ = 1;
};

} // namespace kav::platform
