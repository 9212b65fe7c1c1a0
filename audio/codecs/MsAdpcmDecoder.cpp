/*
 * Decodes Microsoft ADPCM blocks by predicting each sample from the two before it in the same
 * channel and adding a scaled 4-bit error. The block header picks a coefficient pair and sets the
 * delta and both starting samples, so blocks do not depend on each other. Channels share one
 * nibble stream, and per-channel arrays keep their histories apart.
 */
#include "audio/codecs/MsAdpcmDecoder.h"

#include "audio/SampleConvert.h"

#include <algorithm>
#include <climits>

namespace kav {
namespace {

constexpr int kAdaptTable[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};
// A run of large codes triples the delta each time; it is held where the products below
// still fit in 32 bits.
constexpr int kMaxDelta = INT_MAX / 768;

int16_t le16s(const uint8_t* p) {
    return int16_t(p[0] | (p[1] << 8));
}

} // namespace

int MsAdpcmDecoder::maxFramesPerBlock(int channels, int blockAlign) {
    // Per channel the header takes 1 byte of predictor index and 2 each for the delta and the two
    // samples. A stereo block of 1024 bytes holds 2 + 1010 * 2 / 2 = 1012 frames.
    int header = 7 * channels;
    if (blockAlign < header) return 0;
    return 2 + (blockAlign - header) * 2 / channels;
}

MsAdpcmDecoder::Coefficients MsAdpcmDecoder::standardCoefficients() {
    return {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
}

MsAdpcmDecoder::MsAdpcmDecoder(int channels, int blockAlign, int framesPerBlock,
                               Coefficients coefficients)
    : WavDecoder(channels, blockAlign,
                 framesPerBlock > 0 ? framesPerBlock : maxFramesPerBlock(channels, blockAlign)),
      coefficients_(std::move(coefficients)) {
    if (coefficients_.empty()) coefficients_ = standardCoefficients();
}

bool MsAdpcmDecoder::decodeBlock(const uint8_t* in, int frames, int16_t* out) {
    const size_t ch = size_t(channels());
    // The arrays below have room for 255 channels, the most createWavDecoder accepts.
    constexpr size_t kMaxChannels = 255;
    int c1[kMaxChannels], c2[kMaxChannels], delta[kMaxChannels], s1[kMaxChannels], s2[kMaxChannels];
    for (size_t c = 0; c < ch; ++c) {
        size_t predictor = in[c];
        if (predictor >= coefficients_.size()) return false;
        c1[c] = coefficients_[predictor].first;
        c2[c] = coefficients_[predictor].second;
        delta[c] = le16s(in + ch + 2 * c);
        s1[c] = le16s(in + 3 * ch + 2 * c);
        s2[c] = le16s(in + 5 * ch + 2 * c);
        // s2 is the older sample, so it is output first although the header stores it last.
        out[c] = int16_t(s2[c]);
        if (frames > 1) out[ch + c] = int16_t(s1[c]);
    }
    const uint8_t* data = in + 7 * ch;
    size_t total = size_t(std::max(frames - 2, 0)) * ch;
    for (size_t i = 0; i < total; ++i) {
        size_t c = i % ch;
        int code = (i & 1) ? (data[i >> 1] & 0x0F) : (data[i >> 1] >> 4);
        // Two products of 16-bit values can add up to 2^31, one more than an int holds, hence the
        // 64-bit sum.
        int predicted = int((int64_t(s1[c]) * c1[c] + int64_t(s2[c]) * c2[c]) >> 8);
        // Codes 8 to 15 stand for -8 to -1: code 15 becomes 15 - 16 = -1.
        int sample = predicted + (code - ((code & 8) << 1)) * delta[c];
        sample = saturate16(sample);
        s2[c] = s1[c];
        s1[c] = sample;
        // The code just used scales the delta for this channel's next sample: delta 16 with code 7
        // gives 614 * 16 >> 8 = 38. The floor of 16 keeps the delta from shrinking to 0 and
        // staying there.
        int next = (kAdaptTable[code] * delta[c]) >> 8;
        if (next < 16) next = 16;
        if (next > kMaxDelta) next = kMaxDelta;
        delta[c] = next;
        out[2 * ch + i] = int16_t(sample);
    }
    return true;
}

int MsAdpcmDecoder::partialFrames(size_t bytes) const {
    size_t header = size_t(7 * channels());
    if (bytes < header) return 0;
    int frames = int(2 + (bytes - header) * 2 / size_t(channels()));
    return std::min(frames, framesPerBlock());
}

} // namespace kav
