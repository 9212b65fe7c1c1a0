/*
 * Turns an MPEG audio file into a stream of sample frames, decoding one coded frame at a time.
 * Opening finds the first header and sets the length, either from the count in an information
 * frame or from an average bitrate. Reading and skipping share one path, which asks for coded
 * frames as needed; each passes its main data through the reservoir before the decoder sees it.
 * Seeking turns a sample position into an estimated byte offset and decodes a few frames ahead of
 * the target.
 */
#include "audio/mp3/Mp3Source.h"

#include "audio/mp3/Mp3SideInfo.h"

#include <algorithm>
#include <cstring>

namespace kav {
namespace {

constexpr int kMaxForeignFrames = 10;
constexpr int kAverageFrames = 8;
constexpr int kRunInFrames = 4;

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Whether body[tagAt] starts an information frame ("Xing" or "Info" with its frames flag,
// or "VBRI") whose side information body[sideFrom, tagAt) is all zero; its frame count goes
// to `count`. "Info" is the Xing layout that encoders write for constant-bitrate files.
bool infoFrameCount(const uint8_t* body, int sideFrom, int tagAt, int64_t& count) {
    if (!std::all_of(body + sideFrom, body + tagAt, [](uint8_t b) { return b == 0; })) return false;
    const uint8_t* tag = body + tagAt;
    if (std::memcmp(tag, "Xing", 4) == 0 || std::memcmp(tag, "Info", 4) == 0) {
        // Without the frames flag the tag carries no count, so the caller falls back to estimating
        // the length.
        if (!(bigEndian32(tag + 4) & 1)) return false;
        count = bigEndian32(tag + 8);
        return true;
    }
    if (std::memcmp(tag, "VBRI", 4) == 0) {
        count = bigEndian32(tag + 4 + 10);
        return true;
    }
    return false;
}

} // namespace

Mp3Source::Mp3Source(std::string_view path)
    : AudioSource(44100, 2, kWidePeak),
      in_(platform::File::open(path, platform::File::Mode::read, platform::File::Share::shared)) {
    if (!in_.isOpen()) {
        setStatus(SourceStatus::notOpened);
        return;
    }
    open();
}

void Mp3Source::open() {
    // The last 128 bytes are left out of the length estimates, but decoding is not held to this
    // limit. A shorter file gives 0.
    totalBytes_ = std::max<int64_t>(0, in_.size() - 128);
    Mp3Header h;
    if (!in_.findHeader(h)) {
        setStatus(SourceStatus::badFormat);
        return;
    }
    // findHeader leaves the position just behind the 4 header bytes. Frame sizes count from the
    // header's start, hence the step back.
    const int64_t frameStart = in_.tell() - 4;
    first_ = h;
    samplesPerFrame_ = h.samplesPerFrame();
    setFormat(h.sampleRate, h.channels());

    // The bytes behind the header: CRC, side information, tag and the tag's fields.
    uint8_t body[2 + 32 + 4 + 14] = {};
    in_.read(body, int(sizeof(body)));
    const int crcBytes = h.crc ? 2 : 0;
    const int sideBytes = h.sideInfoBytes();
    bool info = infoFrameCount(body, crcBytes, crcBytes + sideBytes, frameCount_);
    // lame puts the tag of a protected frame where it would be without the CRC, so the CRC
    // overlays the first two side-information bytes.
    if (!info && crcBytes) info = infoFrameCount(body, crcBytes, sideBytes, frameCount_);
    // A count of 0 would make every frame infinitely long; treat it as no count at all.
    if (info && frameCount_ == 0) info = false;

    if (info) {
        // The average covers the bytes behind the information frame, and playback starts there
        // too.
        in_.seek(frameStart + h.frameBytes());
        averageFrameBytes_ = double(std::max<int64_t>(0, bytesLeft())) / double(frameCount_);
        length_ = frameCount_ * samplesPerFrame_;
    } else {
        frameCount_ = 0;
        in_.seek(frameStart + h.frameBytes());
        int64_t sum = h.bitrate;
        int frames = 1;
        Mp3Header next;
        // The first header is already in the sum. A file with fewer than eight frames divides by
        // the number found.
        while (frames < kAverageFrames && in_.findHeader(next)) {
            sum += next.bitrate;
            ++frames;
            in_.seek(in_.tell() - 4 + next.frameBytes());
        }
        averageBitrate_ = int32_t(frames == kAverageFrames ? sum >> 3 : sum / frames);
        // Probing moved the position. Going back makes decoding begin with the first frame and
        // lets estimateRemaining count the whole file.
        in_.seek(0);
        averageFrameBytes_ = double(h.sizeFactor()) * averageBitrate_ / h.sampleRate;
        length_ = estimateRemaining();
    }
    reservoir_ = std::make_unique<Mp3Reservoir>();
    decoder_ = std::make_unique<Mp3FrameDecoder>();
    frame_ = std::make_unique<Sample[]>(size_t(samplesPerFrame_) * 2);
}

int64_t Mp3Source::bytesLeft() const {
    return totalBytes_ - in_.tell();
}

int64_t Mp3Source::estimateRemaining() const {
    const double left = double(std::max<int64_t>(0, bytesLeft()));
    if (averageFrameBytes_ <= 0.0) return 0;
    // Adding 0.9 before truncating rounds up unless the fraction is below a tenth. At 400 bytes a
    // frame, 1000 bytes left (2.5) count as 3 frames, but 820 (2.05) as 2.
    return int64_t(left / averageFrameBytes_ + 0.9) * samplesPerFrame_;
}

// Returns true after one frame was decoded into `out`, or passed over when `out` is null. A frame
// whose main data reaches back further than the reservoir holds is consumed without producing
// output, and the loop tries the next one.
bool Mp3Source::decodeFrame(Sample* out) {
    int foreign = 0;
    // The 8 spare bytes let the bit reader run past the side information, as parseMp3SideInfo
    // requires.
    uint8_t side[32 + 8] = {};
    uint8_t mainData[2048];
    Mp3Header h;
    Mp3SideInfo info;
    for (;;) {
        if (!in_.findHeader(h)) return false;
        const int64_t frameStart = in_.tell() - 4;
        if (!h.sameStream(first_)) {
            // Counts foreign frames in a row, since a matching header resets it; the tenth ends
            // the stream.
            if (++foreign >= kMaxForeignFrames) return false;
            in_.seek(frameStart + h.frameBytes());
            continue;
        }
        foreign = 0;
        if (h.crc) in_.skip(2); // the CRC is not checked
        const int sideBytes = h.sideInfoBytes();
        if (in_.read(side, sideBytes) < sideBytes) return false;
        const int mainBytes = std::min(h.mainDataBytes(), int(sizeof(mainData)));
        if (!out) {
            // Found, not decoded: the reservoir only counts its bytes.
            in_.seek(std::min(in_.tell() + mainBytes, in_.size()));
            if (!reservoir_->skip(mp3MainDataBegin(side, h), mainBytes)) continue;
            // The decoder saw nothing of this frame, so the state it carries from earlier ones no
            // longer fits what follows.
            decoderStale_ = true;
            return true;
        }
        const int got = in_.read(mainData, mainBytes);
        // When the file ends inside a frame, zeros replace the missing bytes and the frame is
        // still decoded.
        std::memset(mainData + got, 0, size_t(mainBytes - got));
        parseMp3SideInfo(side, h, info);
        const uint8_t* start = reservoir_->add(
            info.mainDataBegin, std::span<const uint8_t>(mainData, size_t(mainBytes)));
        if (!start) continue; // its main data lies in frames we have not seen
        if (decoderStale_) decoder_->reset();
        decoderStale_ = false;
        decoder_->decode(h, info, start, out);
        return true;
    }
}

bool Mp3Source::nextFrame(Sample* out) {
    if (!decodeFrame(out)) return false;
    produced_ += samplesPerFrame_;
    // Without a frame count, length_ is estimated anew after each frame and may change during
    // playback.
    if (frameCount_ == 0) length_ = produced_ + estimateRemaining();
    return true;
}

void Mp3Source::read(std::span<Sample> out) {
    advance(out.data(), int64_t(out.size()) / channels());
}

void Mp3Source::skip(int64_t frames) {
    advance(nullptr, std::max<int64_t>(frames, 0));
}

void Mp3Source::advance(Sample* dst, int64_t n) {
    const int ch = channels();
    auto zero = [&](int64_t frames) {
        if (dst) std::fill(dst, dst + frames * ch, 0);
    };
    // Silence still moves position_ by the full request. ended_ stays set until the next seek.
    if (!ok() || ended_ || position_ > length_) {
        zero(n);
        position_ += n;
        return;
    }
    const int64_t start = position_;
    position_ += n;
    // Positions below 0 are silence before the audio: from -100, a request for 300 gives 100 zero
    // frames and then 200 from the stream.
    if (start < 0) {
        const int64_t lead = std::min(n, -start);
        zero(lead);
        if (dst) dst += lead * ch;
        n -= lead;
    }
    auto take = [&](int64_t want) {
        const int64_t k = std::min<int64_t>(want, frameFill_ - frameIndex_);
        if (dst) {
            std::memcpy(dst, frame_.get() + size_t(frameIndex_) * size_t(ch),
                        size_t(k * ch) * sizeof(Sample));
            dst += k * ch;
        }
        frameIndex_ += int(k);
        n -= k;
    };
    take(n);
    // Reaching the loop with n > 0 means frame_ is used up. With 1152 samples per frame and 200
    // left over, a read of 3000 takes those 200, decodes two whole frames into `dst`, and copies
    // the last 496 from frame_.
    while (n > 0) {
        // A whole frame goes straight to `dst`; one that ends inside the request is kept.
        const bool whole = n >= samplesPerFrame_;
        Sample* target = !dst ? nullptr : whole ? dst : frame_.get();
        if (!nextFrame(target)) {
            ended_ = true;
            frameFill_ = frameIndex_ = 0;
            zero(n);
            // The file held less than its count or estimate promised, so the length shrinks to
            // what was produced.
            if (length_ > produced_) length_ = produced_;
            return;
        }
        if (whole) {
            if (dst) dst += int64_t(samplesPerFrame_) * ch;
            n -= samplesPerFrame_;
        } else {
            frameFill_ = samplesPerFrame_;
            frameIndex_ = 0;
            take(n);
        }
    }
}

// position_ keeps the requested value even outside the stream, while the decoding target is
// clamped. With 1152 samples per frame, target 10000 gives k = 8 and r = 784; decoding starts at
// frame 4, four frames are discarded, and reading resumes at sample 784 of the fifth.
void Mp3Source::seek(int64_t frame) {
    position_ = frame;
    ended_ = false;
    frameFill_ = frameIndex_ = 0;
    // decoder_ and frame_ are created at the end of open(), so a source that failed to open must
    // stop here.
    if (!ok()) return;
    const int64_t target = std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, length_));
    const int64_t k = target / samplesPerFrame_;
    const int r = int(target % samplesPerFrame_);
    const int64_t runIn = std::min<int64_t>(k, kRunInFrames);
    const int64_t s = k - runIn;
    in_.seek(int64_t(double(s) * averageFrameBytes_));
    decoder_->reset();
    produced_ = s * samplesPerFrame_;
    // The run-in output is overwritten in frame_. Decoding it supplies the main data and decoder
    // state that the target frame builds on.
    for (int64_t i = 0; i < runIn; ++i) {
        if (!nextFrame(frame_.get())) return;
    }
    if (!nextFrame(frame_.get())) return;
    frameFill_ = samplesPerFrame_;
    frameIndex_ = r;
}

} // namespace kav
