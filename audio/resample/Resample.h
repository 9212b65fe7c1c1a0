#pragma once
// Makers for rate conversion of sources.
#include "audio/SourceRef.h"

namespace kav {

// The source at `rate`: itself when it is not ok or already at that rate; one Resampler,
// or two in a row (through twice the target rate) when the target lies below a quarter
// of the source's rate.
SourceRef resampleTo(SourceRef source, int32_t rate);

// The source at `rate` with `channels`; channels are removed before and added after the
// rate conversion, so that the resampler works on the smaller count.
SourceRef conform(SourceRef source, int32_t rate, int channels);

} // namespace kav
