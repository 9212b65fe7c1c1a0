/*
 * Builds the output from segments of n_ samples that cross-fade from the stream heard so far to
 * one that starts about step_ samples from the last start. read() mixes out of buffer_ and, when a
 * segment is used up, calls startSegment() to move the pointers, refill the buffer and advance the
 * speed glide. base_ ties buffer index 0 to an input frame and valid_ marks where the input
 * stands, so a shift or seek must keep both in line with old_, new_ and nominal_.
 */
#include "audio/resample/TempoFilter.h"

#include "audio/TimeText.h"
#include "audio/dsp/DbGain.h"

#include "audio/dsp/Wrap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace kav {

namespace {

// Speeds far beyond any winding (and not-a-number) would not fit the step's integer.
double saneSpeed(double speed) {
    return std::isfinite(speed) ? std::clamp(speed, -1000.0, 1000.0) : 0.0;
}

} // namespace

// The initialisers build on earlier members, so the declaration order matters. At 44100 Hz in
// stereo a segment is 490 frames, giving n_ = 980 and size_ = 7840.
TempoFilter::TempoFilter(SourceRef input, int32_t rampMs, double startSpeed, double endSpeed)
    : FilterSource(std::move(input)), ch_(channels()),
      n_(int(std::clamp<int64_t>(sampleRate() / 90, 20, 2730)) * ch_), size_(8 * int64_t(n_)),
      step_(int64_t(n_ * saneSpeed(startSpeed))), endStep_(int64_t(n_ * saneSpeed(endSpeed))),
      ramp_(msToFrames(rampMs, sampleRate()) * ch_), buffer_(size_t(size_), 0),
      window_(size_t(n_)) {
    // The old stream plays alone for the first half of a segment, then its weight falls along a
    // half cosine from 1 towards 0.
    const int half = n_ / 2, fall = n_ - half;
    for (int k = 0; k < half; ++k) window_[size_t(k)] = kUnityGain;
    for (int k = 0; k < fall; ++k)
        window_[size_t(half + k)] =
            int32_t(std::lround(16777216.0 * (1.0 + std::cos(std::numbers::pi * k / fall)) / 2.0));
    if (ok()) reset();
}

void TempoFilter::fill(int64_t at, int64_t samples) {
    const int64_t piece = int64_t(kMaxReadFrames) * ch_;
    while (samples > 0) {
        const int64_t n = std::min(samples, piece);
        input_->read(std::span(buffer_.data() + at, size_t(n)));
        at += n;
        samples -= n;
    }
}

void TempoFilter::moveInput(int64_t bufferIndex) {
    input_->seek(base_ + bufferIndex / ch_);
}

void TempoFilter::rebase(int64_t by) {
    old_ -= by;
    new_ -= by;
    nominal_ -= by;
    base_ += by / ch_;
}

void TempoFilter::reset() {
    j_ = 0;
    base_ = input_->position();
    if (step_ >= 0) {
        old_ = new_ = nominal_ = 0;
    } else {
        // Backwards, the first segment ends where the input stands.
        old_ = new_ = nominal_ = size_ - 2 * n_;
        // Index size_ - n_, the segment's end, now maps to where the input stood: with n_ = 980 in
        // stereo, base_ drops by 3430 frames.
        base_ -= (n_ + size_ - 2 * n_) / ch_;
        input_->seek(base_);
    }
    fill(0, size_);
    valid_ = size_;
    primed_ = true;
}

void TempoFilter::startSegment() {
    const int64_t n = n_;
    // Rounding down to whole frames keeps the channels aligned: in stereo a step of -981 moves by
    // -982 samples.
    nominal_ += floorDiv(step_, ch_) * ch_;
    old_ = new_;
    new_ = nominal_;
    // The new stream needs two segments of data, since it carries on as the old one during the
    // next segment.
    const int64_t lo = std::min(old_, nominal_), hi = std::max(old_ + n, nominal_ + 2 * n);
    if (hi - lo > size_ || lo < -2 * n) {
        // Too far for a shift: fetch just the new stream beside the old one.
        const int64_t from = base_ + nominal_ / ch_;
        input_->seek(from);
        // The new data must not overwrite the old segment, which is still to be faded out. The
        // rest of the buffer no longer matches base_, hence primed_ = false below.
        const int64_t at = old_ < 2 * n ? old_ + n : 0;
        fill(at, 2 * n);
        nominal_ = new_ = at;
        valid_ = at + 2 * n;
        base_ = from - at / ch_;
        primed_ = false;
    } else if (!primed_) {
        const int64_t start = step_ >= 0 ? lo : hi - size_;
        moveInput(start);
        rebase(start);
        fill(0, size_);
        valid_ = size_;
        primed_ = true;
    } else if (lo < 0) {
        // Backwards: shift up so that the span ends at the buffer's end, read the head.
        const int64_t delta = size_ - hi;
        std::memmove(buffer_.data() + delta, buffer_.data(),
                     size_t(size_ - delta) * sizeof(Sample));
        rebase(-delta);
        input_->seek(base_);
        fill(0, delta);
        valid_ = delta;
    } else if (hi > size_) {
        // Forwards: shift down to the lower pointer, read the tail.
        if (valid_ != size_) moveInput(size_);
        std::memmove(buffer_.data(), buffer_.data() + lo, size_t(size_ - lo) * sizeof(Sample));
        rebase(lo);
        fill(size_ - lo, lo);
        valid_ = size_;
    }
    if (ramp_ > 0) {
        // Spreading the remaining change over the remaining ramp gives a linear glide: from 0 to
        // 980 over 9800 samples, each segment of 980 adds 98. A last stretch shorter than a
        // segment would overshoot, so the end value is then set outright.
        step_ += (endStep_ - step_) * n / ramp_;
        ramp_ -= n;
        if (ramp_ <= 0) step_ = endStep_;
    } else {
        step_ = endStep_;
    }
    j_ = 0;
}

void TempoFilter::read(std::span<Sample> out) {
    if (!ok()) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    size_t at = 0;
    while (at < out.size()) {
        if (j_ == n_) startSegment();
        const size_t run = std::min(out.size() - at, size_t(n_ - j_));
        const Sample* a = buffer_.data() + old_;
        const Sample* b = buffer_.data() + new_;
        const int32_t* w = window_.data() + j_;
        Sample* dst = out.data() + at;
        // old x w + new x (1 - w) in Q24, written so that equal streams give the old
        // samples back exactly.
        for (size_t i = 0; i < run; ++i)
            dst[i] = Sample(a[i] + ((int64_t(b[i]) - a[i]) * (kUnityGain - w[i]) >> 24));
        at += run;
        j_ += int(run);
        old_ += int64_t(run);
        new_ += int64_t(run);
    }
}

int64_t TempoFilter::position() const {
    return input_->position() + (new_ - valid_) / ch_;
}

int64_t TempoFilter::length() const {
    return step_ >= 0 ? input_->length() : 2 * position();
}

void TempoFilter::seek(int64_t frame) {
    // reset() starts from the input's position, so the seek comes first. step_ and ramp_ are left
    // alone, and a glide in progress carries on.
    input_->seek(frame);
    if (ok()) reset();
}

SourceRef makeTempo(SourceRef source, int32_t rampMs, double startSpeed, double endSpeed) {
    if (!source->ok()) return source;
    return SourceRef::make<TempoFilter>(std::move(source), rampMs, startSpeed, endSpeed);
}

} // namespace kav
