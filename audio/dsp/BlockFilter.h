#pragma once
// Base of the filters that work in blocks with look-ahead (equaliser, compressor,
// limiter): the input is read whole blocks ahead, so the position is the input's minus
// what is buffered, and a seek starts the blocks again.
#include "audio/dsp/FilterSource.h"

namespace kav {

class BlockFilter : public FilterSource {
public:
    void read(std::span<Sample> out) final;
    // The frame the next read returns.
    int64_t position() const final;
    // Seeks the input and starts again from the first blocks.
    void seek(int64_t frame) final;
    // Takes the input in the same blocks as read() does.
    void skip(int64_t frames) final;

    int blockFrames() const { return blockFrames_; }

protected:
    // `bufferedBlocks`: how many blocks the filter holds once started.
    BlockFilter(SourceRef input, int blockFrames, int bufferedBlocks);

    // Reads the first blocks; the first of them is output next.
    virtual void start() = 0;
    // The current block has been output whole: the next one becomes current.
    virtual void nextBlock() = 0;
    // Writes frames [from, from + frames) of the current block, interleaved.
    virtual void emit(Sample* out, size_t from, size_t frames) = 0;

private:
    int blockFrames_;
    int bufferedBlocks_;
    int done_ = 0; // frames of the current block already output
    bool started_ = false;
};

} // namespace kav
