#pragma once
// The output chain of one device, built when the player starts.
#include "audio/SourceRef.h"

#include <string_view>

namespace kav {

class PlaybackEngine;

// Device index d: its DeviceMixSource, the equaliser when `multiband` is on, the compressor
// when `compressor` is on with a ratio index of 1 to 6, and the peak limiter at the 16-bit
// ceiling. Index 8 and above gives silence. Settings come from the engine's settings file.
SourceRef buildDeviceChain(PlaybackEngine& engine, int device);

} // namespace kav
