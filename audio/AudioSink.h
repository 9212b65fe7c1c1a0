#pragma once
// Where stored sound goes: interleaved internal samples in, files or processes out.
#include "audio/AudioSource.h"

#include <memory>
#include <utility>

namespace kav {

class AudioSink {
public:
    // No channels stores 1 with status placeholder.
    AudioSink(int32_t sampleRate, int channels);
    virtual ~AudioSink() = default;
    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;

    // Takes in.size() / channels() frames and advances framesWritten().
    virtual void write(std::span<const Sample> in) = 0;
    // Cuts what was written back to `frames`. The base does nothing.
    virtual void truncate(int64_t frames) { (void)frames; }

    int64_t framesWritten() const { return framesWritten_; }
    int32_t sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    SourceStatus status() const { return status_; }

protected:
    void setStatus(SourceStatus status) { status_ = status; }
    int64_t framesWritten_ = 0;

private:
    int32_t sampleRate_;
    uint8_t channels_;
    SourceStatus status_ = SourceStatus::ok;
};

// Counted handle to a sink; like SourceRef it is never empty (a NullSink stands in).
class SinkRef {
public:
    SinkRef();
    SinkRef(std::shared_ptr<AudioSink> sink); // NOLINT: implicit on purpose
    template <class T, class... A>
    static SinkRef make(A&&... args) {
        return SinkRef(std::make_shared<T>(std::forward<A>(args)...));
    }
    void reset();
    AudioSink* operator->() const { return sink_.get(); }
    AudioSink& operator*() const { return *sink_; }
    AudioSink* get() const { return sink_.get(); }

private:
    std::shared_ptr<AudioSink> sink_;
};

} // namespace kav
