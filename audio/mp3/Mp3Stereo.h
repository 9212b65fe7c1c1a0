#pragma once
// Joint-stereo processing of one granule: mid/side and intensity stereo (both the MPEG-1
// and the lower-sampling-frequency rules), on requantised lines in bitstream order.
#include "audio/mp3/Mp3Header.h"
#include "audio/mp3/Mp3ScaleFactors.h"
#include "audio/mp3/Mp3SideInfo.h"
#include "audio/mp3/Mp3Tables.h"

namespace kav {

// `nonzero` holds how many leading lines of each channel may be non-zero; both entries
// are updated to the extent after processing.
void applyMp3JointStereo(const Mp3Header& header, const Mp3GranuleChannel& rightInfo,
                         const Mp3ScaleFactors& rightFactors, const Mp3BandTable& bands,
                         float* left, float* right, int (&nonzero)[2]);

} // namespace kav
