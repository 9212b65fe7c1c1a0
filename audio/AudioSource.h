#pragma once
// A stream of interleaved frames of internal samples: signed 32-bit, full scale 2^19.
// Files, decoders, filters and the device mixes are all sources.
#include "audio/SourceStatus.h"

#include <cstdint>
#include <span>

namespace kav {

using Sample = int32_t;
inline constexpr Sample kFullScale = 1 << 19;
// Largest magnitude of 16-bit material shifted to the internal scale (32767 << 4).
inline constexpr int32_t kPcmPeak = 0x7FFF0;
// Peak of sources that can go past full scale (MP3, silence, device mix).
inline constexpr int32_t kWidePeak = 0x200000;
// No caller reads more frames than this at once; sources may rely on it.
inline constexpr int kMaxReadFrames = 8192;

class AudioSource {
public:
    // A rate of 0 or less stores 44100, no channels stores 1; both set badFormat.
    AudioSource(int32_t sampleRate, int channels, int32_t peak);
    virtual ~AudioSource() = default;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Fills `out` with exactly out.size() / channels() frames and advances the position
    // by as many; never fails: whatever cannot be produced is zero.
    virtual void read(std::span<Sample> out) = 0;
    // Index of the next frame to be read; may be negative after a seek before the start.
    virtual int64_t position() const = 0;
    // Total frames; for a compressed stream whose end has not been reached, an estimate.
    virtual int64_t length() const = 0;
    // Makes `frame` the next one read. The base does nothing.
    virtual void seek(int64_t frame) { (void)frame; }
    // Advances as read() of `frames` frames would (position, length and every call to the
    // input alike) without producing the samples, for a run nobody listens to. What a read
    // after a skip returns may differ from an unbroken read for a few frames (filters and
    // decoders restart their memory). The base reads into a scratch buffer.
    virtual void skip(int64_t frames);

    int32_t sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int32_t peak() const { return peak_; }
    SourceStatus status() const { return status_; }
    bool ok() const { return status_ == SourceStatus::ok; }

protected:
    void setStatus(SourceStatus status) { status_ = status; }
    void setPeak(int32_t peak) { peak_ = peak; }
    // For decoders that learn the format after construction.
    void setFormat(int32_t sampleRate, int channels);

private:
    int32_t sampleRate_;
    int32_t peak_;
    uint8_t channels_;
    SourceStatus status_ = SourceStatus::ok;
};

} // namespace kav
