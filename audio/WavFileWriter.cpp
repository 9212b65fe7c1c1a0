/*
 * Stores samples as 16-bit PCM behind a header that is written twice: at opening with unknown
 * sizes, and at destruction with the real ones. Between the two, the file position stays at the
 * end of the counted frames, and framesWritten_ matches the whole frames in the file. Both a
 * failed write and a truncation go through cutAt() to restore that. Without an open file only the
 * frame count moves.
 */
#include "audio/WavFileWriter.h"

#include "audio/SampleConvert.h"
#include "audio/WavHeader.h"

#include <algorithm>
#include <array>

namespace kav {
namespace {

std::span<const std::byte> bytesOf(const uint8_t* p, size_t n) {
    return {reinterpret_cast<const std::byte*>(p), n};
}

} // namespace

WavFileWriter::WavFileWriter(std::string_view path, int32_t sampleRate, int channels,
                             int64_t startFrame)
    : AudioSink(sampleRate, channels), blockBytes_(this->channels() * 2) {
    if (status() != SourceStatus::ok) return;
    file_ = platform::File::open(path, platform::File::Mode::readWrite);
    if (!file_.isOpen()) {
        setStatus(SourceStatus::placeholder);
        return;
    }
    buffer_.resize(size_t(kMaxReadFrames) * size_t(blockBytes_));
    // Only whole frames count: a stereo file of 448 bytes holds (448 - 46) / 4 = 100 frames, and
    // the 2 spare bytes are cut off below.
    int64_t existing = std::max<int64_t>(file_.size() - kHeaderBytes, 0) / blockBytes_;
    // The header goes first because writing it moves the file position; cutAt() then places it
    // where the next frame belongs.
    writeHeader(0, true);
    // Never past what the file holds: the header must not count frames that are not there.
    cutAt(std::clamp<int64_t>(startFrame, 0, existing));
}

WavFileWriter::~WavFileWriter() {
    if (!file_.isOpen()) return;
    // The largest whole number of frames the 32-bit sizes can count.
    int64_t most = (int64_t(0xFFFFFFFFu) - 38) / blockBytes_ * blockBytes_;
    // The 38 is the part of the 46-byte header that the RIFF size counts besides the data. For
    // 4-byte frames the limit is 4294967256, and adding 38 still fits in 32 bits.
    writeHeader(uint32_t(std::min(framesWritten_ * blockBytes_, most)), false);
    file_.close();
}

void WavFileWriter::writeHeader(uint32_t dataBytes, bool open) {
    std::array<std::byte, kHeaderBytes> h;
    writeWavPcm16Header(h, WavPcmHeaderForm::withExtraSize, sampleRate(), channels(),
                        open ? kWavSizeUnknown : dataBytes);
    file_.seek(0);
    file_.write(h);
}

void WavFileWriter::cutAt(int64_t frames) {
    framesWritten_ = frames;
    int64_t end = kHeaderBytes + frames * blockBytes_;
    // Later writes carry on from this position, so it has to move together with the cut.
    file_.seek(end);
    file_.truncate(end);
}

void WavFileWriter::write(std::span<const Sample> in) {
    const size_t ch = size_t(channels());
    size_t frames = in.size() / ch;
    if (!file_.isOpen()) {
        framesWritten_ += int64_t(frames);
        return;
    }
    for (size_t done = 0; done < frames;) {
        size_t n = std::min(frames - done, size_t(kMaxReadFrames));
        samplesToPcm16Le(in.data() + done * ch, n * ch, buffer_.data());
        if (!file_.write(bytesOf(buffer_.data(), n * size_t(blockBytes_)))) {
            // A full disk: keep the file to whole frames the header will count.
            cutAt(framesWritten_);
            return;
        }
        // Raised only after a block is written in full, so on a failure it still marks the last
        // good end.
        framesWritten_ += int64_t(n);
        done += n;
    }
}

void WavFileWriter::truncate(int64_t frames) {
    if (frames > framesWritten_) return;
    frames = std::max<int64_t>(frames, 0);
    if (!file_.isOpen()) {
        framesWritten_ = frames;
        return;
    }
    cutAt(frames);
}

} // namespace kav
