#pragma once
// The arithmetic both rate converters share: a planar input buffer with a history zone,
// kept in block floating point so that every sample-by-tap product and each half of the
// tap sum stay within 32 bits, and the polyphase output loop.
#include "audio/AudioSource.h"
#include "audio/resample/PolyphaseDesign.h"
#include "audio/resample/PolyphaseKernels.h"

#include <span>
#include <vector>

namespace kav {

class PolyphaseEngine {
public:
    // `taps` is 63 (source side) or 15 (sink side); `capacity` input frames beyond the
    // history.
    PolyphaseEngine(int32_t inRate, int32_t outRate, ResampleMode mode, int taps, int channels,
                    int capacity);

    int up() const { return ratio_.up; }
    int down() const { return ratio_.down; }
    int taps() const { return taps_; }
    int centre() const { return taps_ / 2; }
    int capacity() const { return capacity_; }
    int valid() const { return valid_; }
    int readIndex() const { return read_; }
    int phase() const { return phase_; }
    int shift() const { return shift_; }
    // Read index minus valid count at the frame under the filter's centre.
    int centreOffset() const { return read_ - valid_ - (taps_ - centre()); }
    // The same, `outputs` outputs back (no further than the last append).
    int centreOffsetBefore(int outputs) const;
    // True when the next output needs input that is not in the buffer yet.
    bool needsInput() const { return read_ > valid_; }
    std::span<const int32_t> tapTable() const { return tapTable_; }

    // Empties the buffer: the history holds `history` (centre() interleaved frames, or
    // zeros when empty) just before the next input frame, which comes under the centre of
    // the filter at `phase`. The block shift restarts at 0.
    void reset(std::span<const Sample> history, int phase);
    // Moves the last `taps` frames to the history zone (the read index moves back too).
    void keepHistory();
    // Appends interleaved frames (no more than capacity() - valid()) and picks the block
    // shift for them and the history before them.
    void append(std::span<const Sample> frames);
    // Writes interleaved output frames while the buffer holds their input; returns how many.
    size_t produce(std::span<Sample> out);
    // The same moves without the samples (a run nobody hears): counts `frames` appended
    // frames whose values are left as they are, and steps over up to `frames` outputs.
    void appendUnread(int frames);
    size_t skipOutput(size_t frames);

    // The inner loops: plain 32-bit; 16-bit pairs with SSE2, then with AVX2, each either
    // one output at a time or (lanes) whole periods with outputs in the vector lanes and
    // the one-at-a-time loop for what is left; last, lanes of AVX-512 with the fused
    // multiply-add of pairs (VNNI) and AVX2 for what is left. The best the processor and
    // the ratio allow is chosen; tests pin a lesser one. All give the same samples.
    enum class Kernel { wide, narrow, lanes, narrowAvx2, lanesAvx2, lanesAvx512 };
    // Takes the best kernel up to `most` (and the current one) that this converter can use.
    void limitKernel(Kernel most);
    Kernel kernel() const;

private:
    Sample* row(int c) { return buffer_.data() + size_t(c) * rowLength_; }
    int16_t* row16(int c) { return narrow_.data() + size_t(c) * rowLength_; }
    bool buildNarrowTaps();
    bool buildLaneTaps();
    bool usable(Kernel k) const;
    Kernel bestUpTo(Kernel most) const;
    bool usesLanes() const {
        return best_ == Kernel::lanes || best_ == Kernel::lanesAvx2 ||
               best_ == Kernel::lanesAvx512;
    }

    RateRatio ratio_;
    int taps_;
    int stride_;
    int channels_;
    int capacity_;
    size_t rowLength_;
    std::vector<int32_t> tapTable_;
    std::vector<Sample> buffer_; // channels rows of taps + capacity + padding frames
    int read_ = 0;
    int phase_ = 0;
    int valid_ = 0;
    int shift_ = 0;
    int stepIndex_ = 0; // M / L
    int stepPhase_ = 0; // M mod L

    // The same buffer and taps in 16 bits for the multiply-add of pairs. A tap outside 16
    // bits (only next to the centre) is clamped there and the rest goes into extra taps
    // over frames 24..39 (kNarrowTapStride). Used while every buffered sample fits 16 bits
    // (the block shift nearly always sees to that; a rounding up to 32768 does not).
    std::vector<int16_t> narrow_;
    std::vector<int16_t> narrowTaps_;
    bool narrowFits_ = false;
    bool haveLanes_ = false;
    Kernel best_ = Kernel::wide;

    // The lane loops' tables (see LanePlan): the 16-bit buffer as pairs, and the taps.
    std::vector<int32_t> pairs_;
    size_t pairStride_ = 0;
    std::vector<int32_t> laneTaps_;
    std::vector<LaneEntry> laneEntries_;
    int laneFirstHalf_ = 0;
    std::vector<LanePlan::Slot> slots_;
};

} // namespace kav
