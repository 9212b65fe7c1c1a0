#include "audio/resample/Resampler.h"

#include "audio/dsp/Wrap.h"

#include <algorithm>

namespace kav {

namespace {

int32_t peakAfterResampling(int32_t inputPeak) {
    return inputPeak <= 0x100000 ? inputPeak * 2 : inputPeak;
}

} // namespace

Resampler::Resampler(SourceRef input, int32_t rate, ResampleMode mode)
    : FilterSource(input, rate, input->channels(), peakAfterResampling(input->peak())),
      engine_(input->sampleRate(), rate > 0 ? rate : 44100, mode, kTaps, input->channels(),
              kCapacity),
      scratch_(size_t(kRefillFrames) * size_t(input->channels())) {}

int64_t Resampler::toOutputFrames(int64_t x) const {
    const int64_t l = engine_.up(), m = engine_.down();
    return floorDiv(x, m) * l + floorMod(x, m) * l / m;
}

void Resampler::refill(bool unread) {
    while (engine_.needsInput()) {
        if (engine_.valid() >= kKeepFrom) engine_.keepHistory();
        const int n = std::min(kRefillFrames, engine_.capacity() - engine_.valid());
        if (unread) {
            input_->skip(n);
            engine_.appendUnread(n);
            continue;
        }
        const std::span<Sample> piece(scratch_.data(), size_t(n) * size_t(channels()));
        input_->read(piece);
        engine_.append(piece);
    }
}

void Resampler::skip(int64_t frames) {
    if (!ok()) return;
    while (frames > 0) {
        if (engine_.needsInput()) refill(true);
        frames -= int64_t(engine_.skipOutput(size_t(frames)));
    }
}

void Resampler::read(std::span<Sample> out) {
    if (!ok()) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    const size_t ch = size_t(channels());
    while (!out.empty()) {
        if (engine_.needsInput()) refill(false);
        const size_t made = engine_.produce(out);
        out = out.subspan(made * ch);
    }
}

int64_t Resampler::position() const {
    return toOutputFrames(input_->position() + engine_.centreOffset());
}

int64_t Resampler::length() const {
    return toOutputFrames(input_->length());
}

void Resampler::seek(int64_t frame) {
    const int64_t l = engine_.up(), m = engine_.down();
    const int64_t centre = m * floorDiv(frame, l) + m * floorMod(frame, l) / l;
    const int history = engine_.centre();
    input_->seek(centre - history);
    const std::span<Sample> piece(scratch_.data(), size_t(history) * size_t(channels()));
    input_->read(piece);
    engine_.reset(piece, int(floorMod(frame, l) * m % l));
}

} // namespace kav
