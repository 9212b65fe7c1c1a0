#pragma once
// Where a filler and a completion side stand in a ring of Size blocks. Blocks go to the
// device in ring order and come back in the same order, so each side needs one index: the
// filler moves the fill index (and remembers the block it handed over last), the completion
// side moves the done index. Neither writes the other's, so they share the ring without a
// lock; clear() comes before either side starts.
namespace kav {

template <int Size>
class BlockRing {
public:
    static_assert(Size > 0);
    static constexpr int kSize = Size;

    // A new run: both sides at block 0, nothing handed over yet.
    void clear() {
        next_ = 0;
        lastHanded_ = -1;
        nextDone_ = 0;
    }

    // Filler side: the block to fill next, and the step past it once it went to the device.
    int fillIndex() const { return next_; }
    void handedOver() {
        lastHanded_ = next_;
        next_ = following(next_);
    }
    // The block handed over last in this run; -1 before the first.
    int lastHanded() const { return lastHanded_; }

    // Completion side: the block expected back next, and the step past it once taken back.
    int doneIndex() const { return nextDone_; }
    void takenBack() { nextDone_ = following(nextDone_); }

private:
    static int following(int i) { return i + 1 == Size ? 0 : i + 1; }

    int next_ = 0;
    int lastHanded_ = -1;
    int nextDone_ = 0;
};

} // namespace kav
