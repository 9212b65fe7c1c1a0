/*
 * Decodes WAV data on demand: file bytes collect in input_, the decoder turns them into 16-bit
 * frames in output_, and produce hands those out as internal samples. Both read and seek go
 * through produce, which calls decodeMore whenever output_ is used up. position_ is the caller's
 * place and may be negative, while streamFrame_ counts from the first frame of the data.
 * exactLength_ stays at -1 until the end is reached by decoding or by a seek.
 */
#include "audio/AcmFileSource.h"

#include "audio/PreRoll.h"
#include "audio/SampleConvert.h"
#include "audio/codecs/WavCodecs.h"

#include <algorithm>
#include <cstring>

namespace kav {

AcmFileSource::AcmFileSource(platform::File file, const WavFormat& format, int64_t dataStart,
                             int64_t dataBytes)
    : AudioSource(format.sampleRate, format.channels, kPcmPeak), file_(std::move(file)),
      decoder_(createWavDecoder(format)), dataStart_(dataStart),
      dataBytes_(std::max<int64_t>(dataBytes, 0)) {
    // The base class has already rejected the sample rate or channel count; its status is kept.
    if (!ok()) {
        decoder_.reset(); // a source without a decoder reads zeros
        return;
    }
    if (!decoder_) {
        setStatus(SourceStatus::codecFailed);
        return;
    }
    // Blocks larger than 8192 frames still get room for one whole block.
    int64_t outFrames = std::max(kMaxReadFrames, decoder_->framesPerBlock());
    int64_t inBytes = decoder_->sourceBytesFor(outFrames);
    if (inBytes <= 0) {
        decoder_.reset();
        setStatus(SourceStatus::codecFailed);
        return;
    }
    input_.resize(size_t(inBytes));
    output_.resize(size_t(outFrames) * size_t(channels()));
    bytesPerSecond_ = format.avgBytesPerSec;
    if (bytesPerSecond_ <= 0) {
        // A header without the figure: what the block layout gives.
        bytesPerSecond_ = std::max<int64_t>(
            int64_t(decoder_->blockAlign()) * sampleRate() / decoder_->framesPerBlock(), 1);
    }
}

// Until the end is known this adds the position, the frames still in output_ and an estimate for
// the bytes not yet decoded, those in input_ included. At 22050 Hz and 11025 bytes per second,
// 5000 such bytes count as 10000 frames.
int64_t AcmFileSource::length() const {
    if (!decoder_) return 0;
    if (exactLength_ >= 0) return exactLength_;
    int64_t pendingBytes = dataBytes_ - readOffset_ + int64_t(inputBytes_);
    return std::max<int64_t>(position_, 0) + pendingBytes * sampleRate() / bytesPerSecond_ +
           int64_t(outputFrames_ - outputIndex_);
}

void AcmFileSource::read(std::span<Sample> out) {
    ReadPlan plan = startRead(out, channels(), position_, exactLength_);
    if (!decoder_) return;
    produce(out.data() + plan.lead * channels(), plan.data);
}

// Moves the unused tail to the front so that the next file read can append to it; the two ranges
// may overlap, hence memmove.
void AcmFileSource::consumeInput(size_t bytes) {
    bytes = std::min(bytes, inputBytes_);
    std::memmove(input_.data(), input_.data() + bytes, inputBytes_ - bytes);
    inputBytes_ -= bytes;
}

bool AcmFileSource::decodeMore() {
    for (;;) {
        size_t room = input_.size() - inputBytes_;
        // Stays within the data chunk, so whatever follows it in the file is not decoded. The
        // result is 0 when input_ is full or the data has run out.
        size_t want = size_t(std::min<int64_t>(int64_t(room), dataBytes_ - readOffset_));
        if (want > 0) {
            std::span<std::byte> span(reinterpret_cast<std::byte*>(input_.data() + inputBytes_),
                                      want);
            // A failed read counts as 0 bytes and so ends the data like a short file.
            int64_t got = std::max<int64_t>(file_.readAt(dataStart_ + readOffset_, span), 0);
            inputBytes_ += size_t(got);
            readOffset_ += got;
            // The file got shorter than its header said: the data ends here.
            if (size_t(got) < want) dataBytes_ = readOffset_;
        }
        const bool full = inputBytes_ == input_.size();
        std::span<const uint8_t> in(input_.data(), inputBytes_);
        WavDecoder::Result r = decoder_->convert(in, output_, false);
        // A buffer that is not full here means no more bytes will come, so only then is the second
        // call with true made.
        if (!r.error && r.framesMade == 0 && !full) r = decoder_->convert(in, output_, true);
        // A full buffer that yields no frames leaves no room to read more, so bytes must be
        // dropped to get on. Rounding up removes at least one byte while any are left: 5 bytes
        // lose 2.
        if (r.error || (r.framesMade == 0 && full)) {
            // Skip a quarter of the input and try to pick the stream up again.
            consumeInput((inputBytes_ + 3) / 4);
            continue;
        }
        if (r.framesMade == 0) return false;
        consumeInput(r.bytesUsed);
        outputFrames_ = r.framesMade;
        outputIndex_ = 0;
        return true;
    }
}

int64_t AcmFileSource::produce(Sample* out, int64_t frames) {
    const size_t ch = size_t(channels());
    int64_t done = 0;
    while (done < frames) {
        if (outputIndex_ < outputFrames_) {
            int64_t n = std::min<int64_t>(frames - done, int64_t(outputFrames_ - outputIndex_));
            if (out)
                pcm16ToSamples(output_.data() + outputIndex_ * ch, size_t(n) * ch,
                               out + done * int64_t(ch));
            outputIndex_ += size_t(n);
            done += n;
            streamFrame_ += n;
            continue;
        }
        // streamFrame_ has counted every frame since the start, or since the frame number a seek
        // gave it, so at the end of the data it is the length.
        if (!decodeMore()) {
            exactLength_ = streamFrame_;
            break;
        }
    }
    return done;
}

// Everything buffered belongs to the old place and is dropped along with the decoder's state. A
// frame of 0 or less restarts the stream at its first frame, with position_ keeping the negative
// value.
void AcmFileSource::seek(int64_t frame) {
    position_ = frame;
    if (!decoder_) return;
    decoder_->reset();
    inputBytes_ = 0;
    outputFrames_ = outputIndex_ = 0;
    readOffset_ = 0;
    streamFrame_ = 0;
    if (frame <= 0) return;
    int64_t total = decoder_->framesFor(dataBytes_);
    // A seek to the end or beyond decodes nothing: it marks all data as taken and fixes the exact
    // length from the byte count.
    if (frame >= total) {
        readOffset_ = dataBytes_;
        exactLength_ = streamFrame_ = total;
        return;
    }
    // Every block of these codecs stands alone, so the block that holds the frame is
    // found exactly; starting a little before it and decoding up to the frame keeps the
    // discarded stretch short.
    const int64_t align = decoder_->blockAlign();
    int64_t offset = frame / decoder_->framesPerBlock() * align;
    // With 512-byte blocks of 1000 frames, frame 5500 lies in block 5 at offset 2560; stepping
    // back 1024 bytes gives 1536, the start of block 3. Small blocks step back 256 bytes instead,
    // and the division rounds that down to a block start.
    offset = std::max<int64_t>(offset - std::max<int64_t>(2 * align, 256), 0) / align * align;
    readOffset_ = offset;
    streamFrame_ = decoder_->framesFor(offset);
    produce(nullptr, frame - streamFrame_);
}

} // namespace kav
