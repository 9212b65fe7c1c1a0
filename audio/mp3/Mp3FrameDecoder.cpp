/*
 * Turns one frame's main data into integer samples in three passes. The first takes each granule
 * through scale factors, Huffman decoding, joint stereo and the hybrid filter bank, with a bit
 * position carried from one granule and channel to the next. The second runs the synthesis once
 * per channel over all granules of the frame, and the third clamps and interleaves the result. The
 * overlap and the synthesis history outlive the call, so frames must arrive in stream order, with
 * a reset after a jump.
 */
#include "audio/mp3/Mp3FrameDecoder.h"

#include "audio/mp3/Mp3Cpu.h"
#include "audio/mp3/Mp3Huffman.h"
#include "audio/mp3/Mp3Hybrid.h"
#include "audio/mp3/Mp3Requantise.h"
#include "audio/mp3/Mp3Stereo.h"
#include "audio/mp3/Mp3Tables.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kav {
namespace {

// Floats just below 2^31 are 128 apart, so 2^31 - 1 would round up to 2^31 and no longer fit.
constexpr float kSampleMax = 2147483520.0f; // largest float below 2^31

// Truncates toward zero with no clipping; values beyond the 32-bit range (only damaged
// data gets there) are held at its ends.
inline Sample toSample(float v) {
    v = v > kSampleMax ? kSampleMax : v < -kSampleMax ? -kSampleMax : v;
    return Sample(v);
}

// 576 samples of one or two channels to interleaved internal samples.
void convertGranule(const float* left, const float* right, int channels, Sample* out) {
    int i = 0;
#if defined(__SSE2__)
    // Clamping has to come before the conversion: cvttps turns anything out of range into the most
    // negative integer, so a positive overload would flip sign.
    const __m128 hi = _mm_set1_ps(kSampleMax), lo = _mm_set1_ps(-kSampleMax);
    auto cvt = [&](const float* p) {
        return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), lo), hi));
    };
    if (channels == 1) {
        for (; i < 576; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), cvt(left + i));
    } else {
        for (; i < 576; i += 4) {
            const __m128i l = cvt(left + i), r = cvt(right + i);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi32(l, r));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 4), _mm_unpackhi_epi32(l, r));
        }
    }
#endif
    // 576 is a multiple of 4, so after the SSE2 loops this runs zero times; without SSE2 it does
    // all the work.
    for (; i < 576; ++i) {
        if (channels == 1) {
            out[i] = toSample(left[i]);
        } else {
            out[2 * i] = toSample(left[i]);
            out[2 * i + 1] = toSample(right[i]);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same eight samples at a time, where the processor has AVX2.
__attribute__((target("avx2"))) __m256i clampedToSamples(const float* p) {
    const __m256 hi = _mm256_set1_ps(kSampleMax), lo = _mm256_set1_ps(-kSampleMax);
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(p), lo), hi));
}

// Call it after mp3UseAvx2() has answered true, since the instructions fault on a processor
// without AVX2. With one channel, right is not read.
__attribute__((target("avx2"))) void convertGranuleAvx2(const float* left, const float* right,
                                                         int channels, Sample* out) {
    if (channels == 1) {
        for (int i = 0; i < 576; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), clampedToSamples(left + i));
        return;
    }
    for (int i = 0; i < 576; i += 8) {
        const __m256i l = clampedToSamples(left + i), r = clampedToSamples(right + i);
        // Frames 0, 1, 4, 5 and 2, 3, 6, 7 as pairs; the lanes' halves put them in order.
        const __m256i a = _mm256_unpacklo_epi32(l, r), b = _mm256_unpackhi_epi32(l, r);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i),
                            _mm256_permute2x128_si256(a, b, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 8),
                            _mm256_permute2x128_si256(a, b, 0x31));
    }
}
#endif

} // namespace

Mp3FrameDecoder::Mp3FrameDecoder() {
    // reset() leaves xr_ and pcm_ alone, so they are cleared here once.
    std::memset(xr_, 0, sizeof(xr_));
    std::memset(pcm_, 0, sizeof(pcm_));
    reset();
}

void Mp3FrameDecoder::reset() {
    // Otherwise the first granule after a seek would have the tail of the old position added to
    // it.
    std::memset(overlap_, 0, sizeof(overlap_));
    for (Mp3Synthesis& s : synthesis_) s.reset();
}

void Mp3FrameDecoder::decodeGranule(const Mp3Header& h, const Mp3SideInfo& side, int gr,
                                    const uint8_t* mainData, size_t& bit) {
    const Mp3Tables& t = mp3Tables();
    // Three rates per version: MPEG-2 (1) with rate index 2 uses table 1 * 3 + 2 = 5.
    const Mp3BandTable& bands = t.bands[int(h.version) * 3 + h.rateIndex];
    const int nch = h.channels();
    int nonzero[2] = {0, 0};
    for (int ch = 0; ch < nch; ++ch) {
        const Mp3GranuleChannel& gc = side.gr[gr][ch];
        const size_t end = bit + gc.part23Length;
        Mp3BitReader br(mainData, bit);
        readMp3ScaleFactors(br, h, gc, ch, gr, side.scfsi[ch], factors_[ch]);
        float* xr = xr_[gr][ch];
        if (br.position() <= end) {
            Mp3BandGains gains;
            buildMp3BandGains(gc, factors_[ch], bands, gains);
            nonzero[ch] = decodeMp3Spectrum(br, end, mp3SpectrumLayout(gc, bands), gains, xr);
        } else {
            std::memset(xr, 0, sizeof(float) * 576); // scale factors overran the granule
        }
        // The next channel starts where the declared length ends, not where the reader stopped,
        // which may be short of it or slightly past. With part23Length 700 from bit 0, it starts
        // at 700 even if the reader stopped at 690.
        bit = end;
    }
    if (nch == 2 && h.mode == 1) {
        applyMp3JointStereo(h, side.gr[gr][1], factors_[1], bands, xr_[gr][0], xr_[gr][1],
                            nonzero);
    }
    // Runs after the stereo step, which needs spectral lines, while this replaces them in place
    // with subband samples. A channel silenced above still passes through with nonzero 0, so the
    // previous granule's overlap is played out.
    for (int ch = 0; ch < nch; ++ch)
        runMp3Hybrid(side.gr[gr][ch], bands, xr_[gr][ch], nonzero[ch], overlap_[ch]);
}

void Mp3FrameDecoder::decode(const Mp3Header& h, const Mp3SideInfo& side, const uint8_t* mainData,
                             Sample* out) {
    const int nch = h.channels();
    size_t bit = 0;
    const int granules = h.granules();
    for (int gr = 0; gr < granules; ++gr) decodeGranule(h, side, gr, mainData, bit);
    for (int ch = 0; ch < nch; ++ch) {
        // With one granule per frame the second pointer is still valid, and the granule count
        // tells the synthesis how much to use.
        const float* hybrid[2] = {xr_[0][ch], xr_[1][ch]};
        synthesis_[ch].run(hybrid, granules, pcm_[ch]);
    }
    for (int gr = 0; gr < granules; ++gr) {
        // In stereo the second granule starts at sample 1 * 576 * 2 = 1152.
        Sample* to = out + size_t(gr) * 576 * size_t(nch);
#if defined(__x86_64__) || defined(__i386__)
        if (mp3UseAvx2()) {
            convertGranuleAvx2(pcm_[0] + 576 * gr, pcm_[1] + 576 * gr, nch, to);
            continue;
        }
#endif
        convertGranule(pcm_[0] + 576 * gr, pcm_[1] + 576 * gr, nch, to);
    }
}

} // namespace kav
