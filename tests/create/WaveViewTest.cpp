/*
 * Feeds computed signals into a WaveView and checks the columns, the mapping between frames and
 * pixels, and the look of each column. A test sets the client size, attaches a source and requests
 * a view; with the manual drive, step() then does the work, and snapshot() returns the result. The
 * last test leaves the work to the view's own thread and polls idle() instead.
 */
#include "create/WaveView.h"

#include "tests/core/Eventually.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Frames whose value is given by a function of the frame, stereo.
class FunctionSource final : public AudioSource {
public:
    explicit FunctionSource(int64_t length, std::function<Sample(int64_t)> f)
        : AudioSource(44100, 2, kPcmPeak), length_(length), f_(std::move(f)) {}
    void read(std::span<Sample> out) override {
        for (size_t i = 0; i < out.size() / 2; ++i) {
            const int64_t frame = pos_ + int64_t(i);
            // Outside the source the frames are silent, but the position still moves on.
            const Sample v = frame >= 0 && frame < length_ ? f_(frame) : 0;
            out[2 * i] = v;
            // The right channel has half the size and the opposite sign, so the peak of a frame is
            // that of the left.
            out[2 * i + 1] = -v / 2;
        }
        pos_ += int64_t(out.size() / 2);
    }
    int64_t position() const override { return pos_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override { pos_ = frame; }

private:
    int64_t length_, pos_ = 0;
    std::function<Sample(int64_t)> f_;
};

// Flips its sign every 50 frames, so any column of frames has the same peak.
SourceRef square(int64_t length, Sample amplitude) {
    return SourceRef::make<FunctionSource>(
        length, [amplitude](int64_t f) { return (f / 50) % 2 ? amplitude : -amplitude; });
}

// Values from -200000 to 199999, multiplied by 0, 1 or 2 in turn for blocks of 3000 frames.
// Neighbouring columns thus differ, and columns moved by the wrong amount would show. The product
// with 7919 passes 32 bits, which the 64-bit f allows for.
SourceRef varied(int64_t length) {
    return SourceRef::make<FunctionSource>(length, [](int64_t f) {
        return Sample((f * 7919) % 400000 - 200000) * ((f / 3000) % 3);
    });
}

TEST(WaveViewTest, SquareSilenceAndQuarterScale) {
    struct Case {
        const char* name;
        Sample amplitude;
        uint8_t value;
        int half; // of a 101-pixel-high client area: 100 rows
    };
    // The scale is not linear: a quarter of the amplitude gives 128, about half of 255, and a bar
    // about half as high.
    for (Case c : {Case{"full scale", kPcmPeak, 255, 49}, Case{"silence", 0, 0, 0},
                   Case{"quarter", kFullScale / 4, 128, 25}}) {
        WaveView v(WaveView::Drive::manual);
        // Two pixels of the width are not drawn on, so 402 gives 400 columns.
        v.setClientSize(402, 101);
        v.attach(square(88200, c.amplitude));
        v.requestView(0, 88200);
        ASSERT_TRUE(v.step()) << c.name;
        WaveSnapshot s = v.snapshot();
        ASSERT_EQ(s.columns.size(), 400u);
        for (int x = 0; x < 400; ++x) {
            ASSERT_EQ(s.columns[size_t(x)], c.value) << c.name << " column " << x;
            ASSERT_EQ(s.barHalf(x), c.half) << c.name;
        }
    }
}

TEST(WaveViewTest, MappingBeforeAndAfterTheFirstView) {
    WaveView v(WaveView::Drive::manual);
    v.setClientSize(102, 50);
    v.attach(square(1000, kPcmPeak));
    WaveSnapshot before = v.snapshot();
    for (int64_t f : {0, 10, 500, 100000}) EXPECT_EQ(before.map.columnOf(f), -1) << f;
    // 200 frames over 100 columns make 0.5 columns a frame, and frame 1000 lies at pixel 500.
    // Frame 1199 is then at 599 - 500 = 99, and column 3 starts at 503 / 0.5 = 1006.
    v.requestView(1000, 200);
    v.step();
    WaveMapping m = v.snapshot().map;
    EXPECT_DOUBLE_EQ(m.scale, 0.5);
    EXPECT_EQ(m.pixelOffset, 500);
    EXPECT_EQ(m.columnOf(999), -1);
    EXPECT_EQ(m.columnOf(1000), 0);
    EXPECT_EQ(m.columnOf(1199), 99);
    // Frames past the view give 100, one beyond the last column, as frames before it give -1.
    EXPECT_EQ(m.columnOf(5000), 100);
    EXPECT_EQ(m.frameOf(0), 1000);
    EXPECT_EQ(m.frameOf(3), 1006);
    // A click at 0 puts the marker on the first column's frame with no span.
    EXPECT_EQ(v.click(0), 1000);
    EXPECT_EQ(v.snapshot().markerPosition, 1000);
    EXPECT_EQ(v.snapshot().markerWidth, 0);
}

TEST(WaveViewTest, IncrementalScrollEqualsAFullRecompute) {
    const int64_t length = 441000;
    WaveView scrolled(WaveView::Drive::manual);
    scrolled.setClientSize(302, 60);
    scrolled.attach(varied(length));
    scrolled.requestView(0, 88200);
    scrolled.step();
    EXPECT_EQ(scrolled.columnsComputed(), 300);
    // The same view again computes nothing.
    scrolled.requestView(0, 88200);
    // step() returns false when there was nothing to compute.
    EXPECT_FALSE(scrolled.step());
    EXPECT_EQ(scrolled.columnsComputed(), 300);
    int64_t computed = 300;
    // Forwards and backwards by less than the width, then by more.
    for (int64_t start : {4410, 8820, 13000, 9000, 500, 200000, 201000}) {
        SCOPED_TRACE(start);
        scrolled.requestView(start, 88200);
        ASSERT_TRUE(scrolled.step());
        const int64_t now = scrolled.columnsComputed();
        // A new view has no old columns to reuse, so it shows what the scrolled one must arrive
        // at.
        WaveView full(WaveView::Drive::manual);
        full.setClientSize(302, 60);
        full.attach(varied(length));
        full.requestView(start, 88200);
        full.step();
        EXPECT_EQ(scrolled.snapshot().columns, full.snapshot().columns);
        EXPECT_EQ(scrolled.snapshot().map.pixelOffset, full.snapshot().map.pixelOffset);
        if (start == 200000) EXPECT_EQ(now - computed, 300) << "a jump beyond the width";
        // 4410 / 294 = 15 new columns; the limit of 20 leaves room for a few at the edges.
        if (start == 4410) EXPECT_LE(now - computed, 20) << "a small move";
        computed = now;
    }
}

TEST(WaveViewTest, ColumnLooks) {
    WaveView v(WaveView::Drive::manual);
    v.setClientSize(102, 50);
    v.attach(square(1000, kPcmPeak));
    v.setItemLength(1000);
    v.requestView(-200, 2000); // 20 frames a column, frame 0 at column 10
    v.step();
    // Frame 400 is at (400 + 200) / 20 = 30, and 100 frames span 5 columns, 30 to 34. The marker's
    // look wins over the span in the first of them. The item ends at (1000 + 200) / 20 = 60.
    v.setMarker(400, 100);
    WaveSnapshot s = v.snapshot();
    EXPECT_EQ(s.look(5), WaveColumnLook::outside);
    EXPECT_EQ(s.look(10), WaveColumnLook::inside);
    EXPECT_EQ(s.look(30), WaveColumnLook::marker);
    EXPECT_EQ(s.look(31), WaveColumnLook::span);
    EXPECT_EQ(s.look(34), WaveColumnLook::span);
    EXPECT_EQ(s.look(35), WaveColumnLook::inside);
    EXPECT_EQ(s.look(59), WaveColumnLook::inside);
    EXPECT_EQ(s.look(60), WaveColumnLook::outside);
    // A marker beyond the view shows in the last column.
    v.setMarker(5000, 0);
    EXPECT_EQ(v.snapshot().look(99), WaveColumnLook::marker);
    v.detach();
    EXPECT_FALSE(v.snapshot().enabled);
}

// The worker on its own thread computes each new request; a detach while it works ends it.
TEST(WaveViewTest, WorkerThreadFollowsRequests) {
    WaveView v;
    v.setClientSize(1002, 80);
    v.attach(square(44100 * 600, kPcmPeak));
    for (int64_t start = 0; start < 44100 * 5; start += 4410) {
        v.requestView(start, 88200);
        // A snapshot taken before the worker is idle could still show the previous view.
        ASSERT_TRUE(test::eventually([&] { return v.idle(); })) << start;
        WaveSnapshot s = v.snapshot();
        ASSERT_EQ(s.map.viewStart, start);
        ASSERT_EQ(s.columns.front(), 255);
        ASSERT_EQ(s.columns.back(), 255);
    }
    // Ten minutes of frames in one request, with the detach straight after it, so the worker may
    // well be in the middle of them.
    v.requestView(0, 44100 * 600);
    v.detach();
    EXPECT_FALSE(v.snapshot().enabled);
}

} // namespace
} // namespace kav
