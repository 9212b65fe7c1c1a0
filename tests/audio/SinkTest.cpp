/*
 * Checks the sinks that stand between a writer and its destination: channel adaption, the sink
 * that discards, and the pipe into a child process. The adapter tests write through a wrapper and
 * inspect a recording sink behind it, while the pipe tests let a shell command store the stream
 * and read the file back. Frame counts are checked throughout, since they go on growing even when
 * the data goes nowhere.
 */
#include "AudioFixtures.h"

#include "audio/CreateSink.h"
#include "audio/NullSink.h"
#include "audio/ProcessPipeSink.h"
#include "audio/SinkChannelAdapter.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace kav::test;

// Keeps what it is given.
class RecordingSink final : public AudioSink {
public:
    // 32000 differs from the null sink's 44100, so an adapter reporting 32000 must have taken it
    // from its target.
    RecordingSink(int channels) : AudioSink(32000, channels) {}
    void write(std::span<const Sample> in) override {
        values.insert(values.end(), in.begin(), in.end());
        framesWritten_ += int64_t(in.size()) / channels();
    }
    void truncate(int64_t frames) override {
        framesWritten_ = frames;
        values.resize(size_t(frames * channels()));
    }
    std::vector<Sample> values;
};

TEST(SinkChannelAdapter, StereoToMonoAveragesAndMonoToStereoDoubles) {
    auto mono = std::make_shared<RecordingSink>(1);
    SinkRef toMono = adaptSinkChannels(SinkRef(mono), 2);
    EXPECT_NE(dynamic_cast<SinkChannelAdapter*>(toMono.get()), nullptr);
    EXPECT_EQ(toMono->channels(), 2);
    EXPECT_EQ(toMono->sampleRate(), 32000);
    // (L + R) >> 1 rounds towards minus infinity; the sum does not overflow.
    std::vector<Sample> in = {3, 4, -3, -4, 0x7FFFFFFF, 0x7FFFFFFF, -5, 0};
    toMono->write(in);
    // The pairs sum to 7, -7, twice the maximum and -5. Shifting gives -4 and -3 for the negative
    // sums, where division would give -3 and -2.
    EXPECT_EQ(mono->values, (std::vector<Sample>{3, -4, 0x7FFFFFFF, -3}));
    EXPECT_EQ(toMono->framesWritten(), 4);
    // Truncation reaches the target too, in frames: one mono sample stays.
    toMono->truncate(1);
    EXPECT_EQ(mono->values.size(), 1u);
    EXPECT_EQ(toMono->framesWritten(), 1);

    auto stereo = std::make_shared<RecordingSink>(2);
    SinkRef toStereo = adaptSinkChannels(SinkRef(stereo), 1);
    toStereo->write(std::vector<Sample>{1, -2});
    EXPECT_EQ(stereo->values, (std::vector<Sample>{1, 1, -2, -2}));

    // Large writes go through in pieces.
    std::vector<Sample> big(2 * 20000, 6);
    toMono->write(big);
    // The one sample left by truncate plus one for each of the 20000 stereo frames.
    EXPECT_EQ(mono->values.size(), 1u + 20000u);
}

TEST(SinkChannelAdapter, EqualCountsGiveTheSinkAndOthersANullSink) {
    auto stereo = std::make_shared<RecordingSink>(2);
    SinkRef same = adaptSinkChannels(SinkRef(stereo), 2);
    EXPECT_EQ(same.get(), stereo.get());
    // There is no conversion from 6 channels to 2, so the data is dropped and only counted; the
    // stereo sink stays untouched.
    SinkRef none = adaptSinkChannels(SinkRef(stereo), 6);
    EXPECT_NE(dynamic_cast<NullSink*>(none.get()), nullptr);
    EXPECT_EQ(none->channels(), 6);
    none->write(std::vector<Sample>(12, 1));
    EXPECT_EQ(none->framesWritten(), 2);
    EXPECT_TRUE(stereo->values.empty());
    EXPECT_EQ(createNullSink()->sampleRate(), 44100);
}

TEST(ProcessPipeSink, TheChildReadsSixteenBitPcmOnItsStandardInput) {
    TempDir dir("pipe");
    std::string out = dir.file("out.raw");
    {
        // The path arrives as "$0", the first argument after the command text, so the shell never
        // parses it.
        SinkRef sink = createProcessPipe({"sh", "-c", "cat > \"$0\"", out}, 22050, 2);
        ASSERT_EQ(sink->status(), SourceStatus::ok);
        // Samples lose their low 4 bits: 16 becomes 1, and the last two become 0x7FFF and -0x8000,
        // the 16-bit limits, stored low byte first.
        std::vector<Sample> v = {16, -16, 0x7FFF0, -0x80000};
        sink->write(v);
        // More than the pipe holds, so the writer has to wait for the child.
        std::vector<Sample> big(2 * 100000, 32);
        sink->write(big);
        EXPECT_EQ(sink->framesWritten(), 2 + 100000);
    }
    // Destroying the sink ended the input and waited for cat to finish.
    Bytes b = readFile(out);
    ASSERT_EQ(b.size(), (4u + 200000u) * 2);
    EXPECT_EQ((Bytes(b.begin(), b.begin() + 8)),
              (Bytes{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}));
    EXPECT_EQ(b[8], 0x02);
}

TEST(ProcessPipeSink, AChildThatCannotStartOrThatLeavesEarly) {
    SinkRef missing = createProcessPipe({"/no/such/program"}, 44100, 1);
    // A failed start still leaves a usable sink that counts frames, so callers need not handle
    // null.
    EXPECT_EQ(missing->status(), SourceStatus::placeholder);
    missing->write(std::vector<Sample>(10, 0));
    EXPECT_EQ(missing->framesWritten(), 10);
    EXPECT_EQ(createProcessPipe({}, 44100, 1)->status(), SourceStatus::placeholder);

    // A child that takes nothing: the writes fail quietly instead of raising SIGPIPE.
    ProcessPipeSink early({"true"}, 44100, 1);
    ASSERT_EQ(early.status(), SourceStatus::ok);
    std::vector<Sample> v(8192, 1);
    // 40 writes make 655360 bytes, more than a pipe usually buffers, so they cannot all vanish
    // into it unread.
    for (int i = 0; i < 40; ++i) early.write(v);
    EXPECT_EQ(early.framesWritten(), 40 * 8192);
    EXPECT_EQ(early.finish(), 0);
}

} // namespace
} // namespace kav
