#pragma once
// The inner loops of the polyphase converters, one per instruction set. They all give the
// same samples: sums of sample-by-tap products modulo 2^32, in two halves.
#include "audio/AudioSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kav {

// What an output loop reads and where it stands. The buffer is planar (one row per
// channel); the window of an output starts at `read`.
struct PolyphaseRun {
    const Sample* wide;    // 32-bit rows
    const int16_t* narrow; // the same in 16 bits, when every value fits
    size_t rowLength;
    int channels;
    const int32_t* taps;       // phases of 64 (63-tap) or 16 (15-tap) 32-bit taps
    const int16_t* narrowTaps; // phases of 80 16-bit taps (see PolyphaseEngine)
    int up, stepIndex, stepPhase;
    int valid;
    int shift;
    int read, phase; // advanced by the loop
};

// 16-bit taps per phase for the 16-bit loops: the 64 taps clamped to 16 bits, then what
// the clamping took off taps 24..39, over the window's frames 24..39.
inline constexpr int kNarrowTapStride = 80;

// Output frames while the buffer holds their input; each returns how many it wrote.
size_t polyphaseWide63(PolyphaseRun& run, std::span<Sample> out);
size_t polyphaseWide15(PolyphaseRun& run, std::span<Sample> out);
size_t polyphaseNarrowSse2(PolyphaseRun& run, std::span<Sample> out);
size_t polyphaseNarrowAvx2(PolyphaseRun& run, std::span<Sample> out);

// Whether the 16-bit loops exist on this build, and the AVX2 one on this processor.
bool haveNarrowKernel();
bool haveAvx2Kernel();

} // namespace kav
