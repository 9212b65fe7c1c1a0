#pragma once
// An MP3 (MPEG-1/2/2.5 Layer III) file as an audio source: finds frames, knows its length
// from an information frame or the first frames' bitrate, seeks by average frame size with
// a few frames of run-in, and decodes with the system's own decoder.
#include "audio/AudioSource.h"
#include "audio/mp3/Mp3ByteStream.h"
#include "audio/mp3/Mp3FrameDecoder.h"
#include "audio/mp3/Mp3Header.h"
#include "audio/mp3/Mp3Reservoir.h"

#include <memory>
#include <string_view>

namespace kav {

class Mp3Source final : public AudioSource {
public:
    // Opens and reads the first frame (or first 8 frames). status() says why it is silent:
    // notOpened when the file cannot be opened, badFormat when it has no usable frame.
    explicit Mp3Source(std::string_view path);

    void read(std::span<Sample> out) override;
    int64_t position() const override { return position_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override;
    // Finds the frames and feeds the reservoir as a read does, without decoding.
    void skip(int64_t frames) override;

    int64_t frameCount() const { return frameCount_; }
    int32_t averageBitrate() const { return averageBitrate_; }
    double averageFrameBytes() const { return averageFrameBytes_; }
    int samplesPerFrame() const { return samplesPerFrame_; }

private:
    void open();
    // read() into `out`, or skip() with no `out`.
    void advance(Sample* out, int64_t frames);
    // Decodes the next frame of the stream into `out` (with no `out`: only finds it and
    // feeds the reservoir); false at the end of the stream.
    bool decodeFrame(Sample* out);
    // decodeFrame, keeping count of the frames produced and the length estimate.
    bool nextFrame(Sample* out);
    int64_t bytesLeft() const;
    int64_t estimateRemaining() const;

    Mp3ByteStream in_;
    int64_t totalBytes_ = 0;
    int64_t frameCount_ = 0;
    int32_t averageBitrate_ = 0;
    double averageFrameBytes_ = 0.0;
    Mp3Header first_;
    int samplesPerFrame_ = 1152;

    int64_t position_ = 0;
    int64_t length_ = 0;
    int64_t produced_ = 0; // stream frame at which the decoder's next output begins
    bool ended_ = false;

    std::unique_ptr<Mp3Reservoir> reservoir_;
    std::unique_ptr<Mp3FrameDecoder> decoder_;
    std::unique_ptr<Sample[]> frame_; // one decoded frame for requests ending inside it
    int frameFill_ = 0;
    int frameIndex_ = 0;
    bool decoderStale_ = false; // frames went by undecoded: the decoder's memory is old
};

} // namespace kav
