#include "audio/mp3/Mp3FrameDecoder.h"

#include "audio/mp3/Mp3Huffman.h"
#include "audio/mp3/Mp3Hybrid.h"
#include "audio/mp3/Mp3Requantise.h"
#include "audio/mp3/Mp3Stereo.h"
#include "audio/mp3/Mp3Tables.h"

#include <cstring>

namespace kav {
namespace {

// Truncates toward zero with no clipping; values beyond the 32-bit range (only damaged
// data gets there) are held at its ends.
inline Sample toSample(float v) {
    constexpr float kMax = 2147483520.0f; // largest float below 2^31
    v = v > kMax ? kMax : v < -kMax ? -kMax : v;
    return Sample(v);
}

} // namespace

Mp3FrameDecoder::Mp3FrameDecoder() {
    std::memset(xr_, 0, sizeof(xr_));
    std::memset(pcm_, 0, sizeof(pcm_));
    reset();
}

void Mp3FrameDecoder::reset() {
    std::memset(overlap_, 0, sizeof(overlap_));
    for (Mp3Synthesis& s : synthesis_) s.reset();
}

void Mp3FrameDecoder::decodeGranule(const Mp3Header& h, const Mp3SideInfo& side, int gr,
                                    const uint8_t* mainData, size_t& bit) {
    const Mp3Tables& t = mp3Tables();
    const Mp3BandTable& bands = t.bands[int(h.version) * 3 + h.rateIndex];
    const int nch = h.channels();
    int nonzero[2] = {0, 0};
    for (int ch = 0; ch < nch; ++ch) {
        const Mp3GranuleChannel& gc = side.gr[gr][ch];
        const size_t end = bit + gc.part23Length;
        Mp3BitReader br(mainData, bit);
        readMp3ScaleFactors(br, h, gc, ch, gr, side.scfsi[ch], factors_[ch]);
        float* xr = xr_[ch];
        if (br.position() <= end) {
            Mp3BandGains gains;
            buildMp3BandGains(gc, factors_[ch], bands, gains);
            nonzero[ch] = decodeMp3Spectrum(br, end, mp3SpectrumLayout(gc, bands), gains, xr);
        } else {
            std::memset(xr, 0, sizeof(float) * 576); // scale factors overran the granule
        }
        bit = end;
    }
    if (nch == 2 && h.mode == 1) {
        applyMp3JointStereo(h, side.gr[gr][1], factors_[1], bands, xr_[0], xr_[1], nonzero);
    }
    for (int ch = 0; ch < nch; ++ch) {
        runMp3Hybrid(side.gr[gr][ch], bands, xr_[ch], nonzero[ch], overlap_[ch]);
        synthesis_[ch].run(xr_[ch], pcm_[ch]);
    }
}

void Mp3FrameDecoder::decode(const Mp3Header& h, const Mp3SideInfo& side,
                             const uint8_t* mainData, Sample* out) {
    const int nch = h.channels();
    size_t bit = 0;
    for (int gr = 0; gr < h.granules(); ++gr) {
        decodeGranule(h, side, gr, mainData, bit);
        Sample* o = out + size_t(gr) * 576 * size_t(nch);
        if (nch == 1) {
            for (int i = 0; i < 576; ++i) o[i] = toSample(pcm_[0][i]);
        } else {
            for (int i = 0; i < 576; ++i) {
                o[2 * i] = toSample(pcm_[0][i]);
                o[2 * i + 1] = toSample(pcm_[1][i]);
            }
        }
    }
}

} // namespace kav
