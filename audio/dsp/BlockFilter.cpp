/*
 * Serves reads of any length from fixed-size blocks that the derived filter fills. A read is cut
 * at block edges: emit() hands out part of the current block, done_ counts what has gone, and
 * nextBlock() moves on once the block is used up. A seek clears started_, so the next read begins
 * again with start().
 */
#include "audio/dsp/BlockFilter.h"

#include <algorithm>

namespace kav {

BlockFilter::BlockFilter(SourceRef input, int blockFrames, int bufferedBlocks)
    : FilterSource(std::move(input)), blockFrames_(blockFrames), bufferedBlocks_(bufferedBlocks) {}

void BlockFilter::read(std::span<Sample> out) {
    if (!ok()) {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    if (!started_) {
        start();
        started_ = true;
        done_ = 0;
    }
    const size_t ch = size_t(channels());
    size_t frames = out.size() / ch;
    Sample* dst = out.data();
    while (frames > 0) {
        // The change waits until another frame is wanted, so a read ending on a block edge takes
        // nothing more from the input.
        if (done_ == blockFrames_) {
            nextBlock();
            done_ = 0;
        }
        const size_t n = std::min(frames, size_t(blockFrames_ - done_));
        emit(dst, size_t(done_), n);
        done_ += int(n);
        dst += n * ch;
        frames -= n;
    }
}

int64_t BlockFilter::position() const {
    if (!started_) return input_->position();
    // With 3 blocks of 1000 frames and 200 output, the input stands at 3000 and the result is 200.
    return input_->position() - int64_t(bufferedBlocks_) * blockFrames_ + done_;
}

void BlockFilter::skip(int64_t frames) {
    if (!ok()) return;
    if (!started_) {
        for (int b = 0; b < bufferedBlocks_; ++b) input_->skip(blockFrames_);
        started_ = true;
        done_ = 0;
    }
    while (frames > 0) {
        if (done_ == blockFrames_) {
            input_->skip(blockFrames_);
            done_ = 0;
        }
        const int64_t n = std::min<int64_t>(frames, blockFrames_ - done_);
        done_ += int(n);
        frames -= n;
    }
}

void BlockFilter::seek(int64_t frame) {
    input_->seek(frame);
    started_ = false;
}

} // namespace kav
