#pragma once
// The inner loops of the polyphase converters, one per instruction set. They all give the
// same samples: sums of sample-by-tap products modulo 2^32, in two halves.
#include "audio/AudioSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kav {

// The outputs-in-lanes loops work on whole periods of L outputs (M input frames): the
// outputs of one phase, a period apart, fill the lanes of a vector, so that one tap is
// multiplied into several outputs at once and no sum is folded across lanes. Their input
// is the 16-bit buffer as pairs of neighbouring frames (frame i low, i + 1 high), split by
// residue mod M: pair i sits at row[(i mod M) x stride + i / M], so that the pairs of
// windows M frames apart lie next to each other.
inline constexpr int kMaxLaneEntries = 64;
inline constexpr int kMaxLaneDown = 256;
// The widest vector's lanes: a last batch that fills only some of them reads up to this
// many pairs beyond the buffer's, so each pair row has that much room after it.
inline constexpr int kMaxLanes = 16;
struct LaneEntry {
    int residue, quotient; // of the tap pair's first frame (2q) mod and div M
};
struct LanePlan {
    const int32_t* pairs; // channels rows of `pairRow` pairs
    size_t pairRow, pairStride;
    int down;
    // Per phase, `entries` tap pairs: the first `firstHalf` over taps 0..31, then the rest.
    // Pairs 0..31 are the taps clamped to 16 bits, the others what clamping took off.
    const int32_t* taps;
    const LaneEntry* entry;
    int entries, firstHalf;
    struct Slot {
        int phase, offset; // of each output of a period, from its first output's window
    }* slots;              // L of them, scratch
};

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
    const LanePlan* lanes; // null without the lane loops
};

// 16-bit taps per phase for the 16-bit loops: the 64 taps clamped to 16 bits, then what
// the clamping took off taps 24..39, over the window's frames 24..39.
inline constexpr int kNarrowTapStride = 80;

// Output frames while the buffer holds their input; each returns how many it wrote.
size_t polyphaseWide63(PolyphaseRun& run, std::span<Sample> out);
size_t polyphaseWide15(PolyphaseRun& run, std::span<Sample> out);
size_t polyphaseNarrowSse2(PolyphaseRun& run, std::span<Sample> out);
size_t polyphaseNarrowAvx2(PolyphaseRun& run, std::span<Sample> out);
// Whole periods only, 4 (SSE2), 8 (AVX2) or 16 (AVX-512) to a vector, the last vector perhaps part
// full; what is left of a period is left to the loops above.
size_t polyphaseLanesSse2(PolyphaseRun& run, std::span<Sample> out);
size_t polyphaseLanesAvx2(PolyphaseRun& run, std::span<Sample> out);
// 16 to a vector, with AVX2 for the outputs before the first period.
size_t polyphaseLanesAvx512(PolyphaseRun& run, std::span<Sample> out);

// Whether the 16-bit loops exist on this build, and the AVX2 and AVX-512 (with VNNI) ones
// on this processor.
bool haveNarrowKernel();
bool haveAvx2Kernel();
bool haveAvx512Kernel();

} // namespace kav
