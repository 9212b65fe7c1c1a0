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
      scratch_(size_t(kRefillFrames) * size_t(input->channels())),
      ahead_(size_t(kAheadFrames / engine_.up() * engine_.up()) * size_t(input->channels())) {}

int64_t Resampler::toOutputFrames(int64_t x) const {
    const int64_t l = engine_.up(), m = engine_.down();
    // Splitting x keeps the product below m * l, however long the stream; with L = 160 and M =
    // 147, frame 148 gives 160 + 1 = 161.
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
    // The same pieces as read(): what was made ahead first, long runs straight through the
    // engine, short ones through a run made ahead, so the input sees the same reads.
    const size_t ch = size_t(channels()), period = size_t(engine_.up());
    frames -= int64_t(skipAhead(size_t(frames)));
    while (frames > 0) {
        if (engine_.needsInput()) refill(true);
        const size_t whole = size_t(frames) / period * period;
        if (whole >= size_t(kDirectPeriods) * period) {
            frames -= int64_t(engine_.skipOutput(whole));
            continue;
        }
        aheadEnd_ = engine_.skipOutput(ahead_.size() / ch) * ch;
        aheadAt_ = 0;
        aheadUnread_ = true;
        frames -= int64_t(skipAhead(size_t(frames)));
    }
}

void Resampler::read(std::span<Sample> out) {
    if (!ok()) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    const size_t ch = size_t(channels()), period = size_t(engine_.up());
    out = out.subspan(takeAhead(out));
    while (!out.empty()) {
        if (engine_.needsInput()) refill(false);
        const size_t whole = out.size() / ch / period * period;
        if (whole >= size_t(kDirectPeriods) * period) {
            out = out.subspan(engine_.produce(out.first(whole * ch)) * ch);
            continue;
        }
        // The same samples, made in a longer run: the engine's output does not depend on
        // how it is asked for, only refills cut its runs.
        aheadEnd_ = engine_.produce(ahead_) * ch;
        aheadAt_ = 0;
        aheadUnread_ = false;
        out = out.subspan(takeAhead(out));
    }
}

size_t Resampler::takeAhead(std::span<Sample> out) {
    const size_t n = std::min(out.size(), aheadEnd_ - aheadAt_);
    // A run skipped ahead was never made: it reads as silence.
    if (aheadUnread_)
        std::fill_n(out.begin(), n, 0);
    else
        std::copy_n(ahead_.begin() + ptrdiff_t(aheadAt_), n, out.begin());
    aheadAt_ += n;
    return n;
}

size_t Resampler::skipAhead(size_t frames) {
    const size_t ch = size_t(channels());
    const size_t n = std::min(frames * ch, aheadEnd_ - aheadAt_);
    aheadAt_ += n;
    return n / ch;
}

int64_t Resampler::position() const {
    // Frames made ahead but not handed out yet do not count.
    const int pending = int((aheadEnd_ - aheadAt_) / size_t(channels()));
    return toOutputFrames(input_->position() + engine_.centreOffsetBefore(pending));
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
    aheadAt_ = aheadEnd_ = 0;
}

} // namespace kav
