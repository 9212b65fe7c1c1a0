/*
 * Drives block decoding and the conversions between byte and frame counts. convert hands the whole
 * blocks that fit to decodeBlocks, then at the end of the stream tries the short last block
 * through partialFrames and decodeBlock. Subclasses supply the format through those three virtual
 * methods.
 */
#include "audio/codecs/WavDecoder.h"

#include <algorithm>

namespace kav {

int64_t WavDecoder::sourceBytesFor(int64_t frames) const {
    if (frames <= 0) return 0;
    // Dividing first rounds down to whole blocks: 1000 frames at 505 a block and 256 bytes give
    // 256, not 506.
    return frames / framesPerBlock_ * blockAlign_;
}

int64_t WavDecoder::framesFor(int64_t bytes) const {
    if (bytes <= 0) return 0;
    return bytes / blockAlign_ * framesPerBlock_ + partialFrames(size_t(bytes % blockAlign_));
}

WavDecoder::Result WavDecoder::convert(std::span<const uint8_t> in, std::span<int16_t> out,
                                       bool endOfStream) {
    Result r;
    size_t outFrames = out.size() / size_t(channels_);
    size_t blocks = std::min(in.size() / size_t(blockAlign_), outFrames / size_t(framesPerBlock_));
    if (blocks > 0) {
        size_t good = decodeBlocks(in.data(), blocks, out.data());
        r.bytesUsed = good * size_t(blockAlign_);
        r.framesMade = good * size_t(framesPerBlock_);
        // Blocks decoded before a bad one are still delivered without an error. The next call then
        // starts at the bad block and reports it.
        r.error = good == 0;
        if (good < blocks || !endOfStream) return r;
    }
    if (!endOfStream) return r;
    size_t restBytes = in.size() - r.bytesUsed;
    if (restBytes >= size_t(blockAlign_)) return r; // no room for another block
    int frames = partialFrames(restBytes);
    // A partial block that doesn't fit is left unread, as bytesUsed shows.
    if (frames <= 0 || r.framesMade + size_t(frames) > outFrames) return r;
    if (!decodeBlock(in.data() + r.bytesUsed, frames,
                     out.data() + r.framesMade * size_t(channels_))) {
        r.error = r.framesMade == 0;
        return r;
    }
    r.bytesUsed = in.size();
    r.framesMade += size_t(frames);
    return r;
}

size_t WavDecoder::decodeBlocks(const uint8_t* in, size_t blocks, int16_t* out) {
    const size_t outStride = size_t(framesPerBlock_) * size_t(channels_);
    for (size_t b = 0; b < blocks; ++b) {
        if (!decodeBlock(in + b * size_t(blockAlign_), framesPerBlock_, out + b * outStride))
            return b;
    }
    return blocks;
}

} // namespace kav
