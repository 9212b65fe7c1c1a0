/*
 * Converts frames piece by piece and hands the result to the wrapped sink. write() counts the new
 * frames first, then push() feeds the engine and drains it, capped at the converted length of what
 * was counted since the last restart. The destructor relies on that cap: it pushes zeros without
 * counting them, so only the tail still owed comes out.
 */
#include "audio/resample/ResamplingSink.h"

#include <algorithm>

namespace kav {

// `sink` is read for the base class before it is moved; engine_ and out_ use sink_, so sink_ must
// stay declared ahead of them.
ResamplingSink::ResamplingSink(SinkRef sink, int32_t rate)
    : AudioSink(rate, sink->channels()), sink_(std::move(sink)),
      engine_(rate > 0 ? rate : sink_->sampleRate(), sink_->sampleRate(), ResampleMode::normal,
              kTaps, sink_->channels(), kPieceFrames),
      out_(size_t(kPieceFrames) * size_t(sink_->channels())) {
    if (sink_->status() != SourceStatus::ok) setStatus(sink_->status());
}

ResamplingSink::~ResamplingSink() {
    // Zeros push the last frames past the centre of the filter.
    const int64_t wanted = toSinkFrames(framesWritten_ - origin_);
    std::vector<Sample> zeros(size_t(engine_.centre() + 1) * size_t(channels()), 0);
    while (delivered_ < wanted) {
        const int64_t before = delivered_;
        push(zeros);
        // Without progress the shortfall cannot shrink, and the loop would not end.
        if (delivered_ == before) break;
    }
}

int64_t ResamplingSink::toSinkFrames(int64_t x) const {
    // Taking out whole multiples of M keeps the products small, where x * L could overflow. With L
    // = 160 and M = 147, 1000 frames give 6 * 160 + 118 * 160 / 147 = 960 + 128 = 1088.
    const int64_t l = engine_.up(), m = engine_.down();
    return (x / m) * l + (x % m) * l / m;
}

void ResamplingSink::push(std::span<const Sample> frames) {
    const size_t ch = size_t(channels());
    const int64_t limit = toSinkFrames(framesWritten_ - origin_);
    while (!frames.empty()) {
        if (engine_.valid() == engine_.capacity()) engine_.keepHistory();
        const size_t n = std::min(frames.size() / ch, size_t(engine_.capacity() - engine_.valid()));
        engine_.append(frames.first(n * ch));
        frames = frames.subspan(n * ch);
        while (!engine_.needsInput()) {
            size_t made = engine_.produce(out_);
            // The tail flush stops exactly at the converted length.
            made =
                size_t(std::min<int64_t>(int64_t(made), std::max<int64_t>(limit - delivered_, 0)));
            if (made > 0) sink_->write(std::span<const Sample>(out_.data(), made * ch));
            delivered_ += int64_t(made);
        }
    }
}

void ResamplingSink::write(std::span<const Sample> in) {
    framesWritten_ += int64_t(in.size() / size_t(channels()));
    push(in);
}

void ResamplingSink::truncate(int64_t frames) {
    if (frames > framesWritten_) return;
    frames = std::max<int64_t>(frames, 0);
    sink_->truncate(toSinkFrames(frames));
    // Both counts restart together, because push() compares delivered_ with the frames written
    // since origin_.
    framesWritten_ = origin_ = frames;
    delivered_ = 0;
    engine_.reset({}, 0);
}

SinkRef convertSinkRate(SinkRef sink, int32_t rate) {
    if (rate <= 0 || sink->sampleRate() == rate) return sink;
    return SinkRef::make<ResamplingSink>(std::move(sink), rate);
}

} // namespace kav
