#pragma once
// The hybrid filterbank of one channel's granule: reordering of short blocks, alias
// reduction, IMDCT (long, short, mixed) with overlap-add, and frequency inversion.
#include "audio/mp3/Mp3SideInfo.h"
#include "audio/mp3/Mp3Tables.h"

namespace kav {

// xr: 576 requantised lines in, 32 subbands x 18 time samples out (xr[18 * sb + t]).
// nonzero: how many leading lines may be non-zero. overlap: 576 values kept per channel.
void runMp3Hybrid(const Mp3GranuleChannel& gc, const Mp3BandTable& bands, float* xr, int nonzero,
                  float* overlap);

} // namespace kav
