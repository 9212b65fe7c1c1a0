/*
 * Drives the capture queue by hand, without a device: blocks are pushed, samples are written into
 * space() and commit moves the fill on. A block comes back when its whole frames are full, when a
 * partial block is flushed or when the queue is cleared.
 */
#include "platform/CaptureQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace kav::platform {
namespace {

// The header points into data, which must keep its size while queued.
struct Block {
    std::vector<int16_t> data;
    PcmBuffer header;
    explicit Block(size_t samples) : data(samples, -1) { header.memory = data; }
};

TEST(CaptureQueueTest, FillsWholeFramesInOrderAndGivesBlocksBack) {
    CaptureQueue q;
    q.setChannels(2);
    Block a(5), b(4); // a: an odd sample at the end that never holds a frame
    a.header.samples = 99;
    q.push(a.header);
    q.push(b.header);
    EXPECT_EQ(a.header.samples, 0u);
    EXPECT_TRUE(a.header.queued());
    ASSERT_EQ(q.space().size(), 4u);
    q.space()[0] = 7;
    // commit counts samples: 2 of the 4 leave room for 2. It returns true only when a block is
    // finished.
    EXPECT_FALSE(q.commit(2));
    EXPECT_EQ(q.space().size(), 2u);
    EXPECT_EQ(q.space().data(), a.data.data() + 2);
    EXPECT_TRUE(q.commit(2));
    EXPECT_TRUE(a.header.done());
    EXPECT_EQ(a.header.samples, 4u);
    EXPECT_EQ(a.data[0], 7);
    EXPECT_EQ(q.front(), &b.header);
    EXPECT_EQ(q.space().data(), b.data.data());
}

TEST(CaptureQueueTest, PartialBlockAndClear) {
    CaptureQueue q;
    q.setChannels(1);
    Block a(8), b(8), c(8);
    EXPECT_FALSE(q.flushPartial()) << "nothing queued";
    q.push(a.header);
    q.push(b.header);
    EXPECT_FALSE(q.flushPartial()) << "nothing recorded yet";
    EXPECT_FALSE(a.header.done());
    q.commit(3);
    EXPECT_TRUE(q.flushPartial());
    EXPECT_TRUE(a.header.done());
    EXPECT_EQ(a.header.samples, 3u);
    // Block b now holds 5 samples, yet its count stays 0 through the clear below.
    q.commit(5);
    q.push(c.header);
    EXPECT_TRUE(q.clear());
    EXPECT_TRUE(b.header.done());
    EXPECT_TRUE(c.header.done());
    EXPECT_EQ(b.header.samples, 0u) << "cleared blocks come back as they stand";
    EXPECT_TRUE(q.empty());
    EXPECT_TRUE(q.space().empty());
    EXPECT_FALSE(q.commit(1));
    EXPECT_FALSE(q.clear());
    // The fill starts afresh after a clear.
    Block d(2);
    q.push(d.header);
    // Had the 5 samples of b still counted, there would be no room here.
    EXPECT_EQ(q.space().size(), 2u);
}

} // namespace
} // namespace kav::platform
