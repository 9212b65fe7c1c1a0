#pragma once
// Decodes the granules of one Layer III frame, given its header, side information and
// assembled main data, into interleaved internal samples. Keeps the state that runs from
// frame to frame: IMDCT overlap and synthesis history per channel.
#include "audio/AudioSource.h"
#include "audio/mp3/Mp3Header.h"
#include "audio/mp3/Mp3ScaleFactors.h"
#include "audio/mp3/Mp3SideInfo.h"
#include "audio/mp3/Mp3Synthesis.h"

namespace kav {

class Mp3FrameDecoder {
public:
    Mp3FrameDecoder();
    // Forgets the overlap and synthesis history (after a seek).
    void reset();
    // Writes header.samplesPerFrame() frames of header.channels() samples. mainData must be
    // readable for several kilobytes (the reservoir's buffer is).
    void decode(const Mp3Header& header, const Mp3SideInfo& side, const uint8_t* mainData,
                Sample* out);

private:
    void decodeGranule(const Mp3Header& h, const Mp3SideInfo& side, int gr, const uint8_t* mainData,
                       size_t& bit);

    alignas(16) float xr_[2][2][576 + 8]; // by granule and channel
    alignas(16) float overlap_[2][576];
    alignas(16) float pcm_[2][2 * 576];
    Mp3Synthesis synthesis_[2];
    Mp3ScaleFactors factors_[2];
};

} // namespace kav
