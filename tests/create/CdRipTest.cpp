/*
 * Rips tracks from a disc image in a temporary folder and compares the WAV files with the known
 * samples, frame by frame. The first group of tests calls ripTrack directly with a sink and a
 * recording progress. The second adds a library folder and drives loadCdTracks through hooks that
 * run the job and note which items were queued and loaded. Read failures are made by cutting the
 * raw image short, and stops by the progress answering true to a poll.
 */
#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "create/CdJobs.h"
#include "create/CdTrackLoader.h"
#include "core/Clock.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"

#include "CdFixtures.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

constexpr int kF = platform::kCdFramesPerSector;

class CdRipTest : public ::testing::Test {
protected:
    test::TempFolder dir{"cdrip"};
    // Three tracks of 40, 100 and 7 sectors: shorter than one request, several requests
    // with a part one at the end, and a few sectors.
    const std::vector<int32_t> lba = {0, 40, 140, 147};
    // The initialiser uses dir and lba, so both must stay declared above it. The last address in
    // lba is the lead-out, which is why the image holds 147 sectors.
    std::string drive = test::writeDisc(dir.file("disc"), lba, 147);

    // Every frame of the file equals the disc's frame at the same place of the track.
    void expectTrackInWav(const std::string& wav, int track) {
        SourceRef s = openWav(wav);
        ASSERT_TRUE(s->ok()) << wav;
        ASSERT_EQ(s->sampleRate(), 44100);
        ASSERT_EQ(s->channels(), 2);
        const int64_t frames = int64_t(lba[size_t(track) + 1] - lba[size_t(track)]) * kF;
        ASSERT_EQ(s->length(), frames);
        // Samples are interleaved, two to a frame, so offsets into the buffer are twice the frame
        // number. The file is read in pieces of at most kMaxReadFrames frames, and the last piece
        // covers just what remains.
        std::vector<Sample> all(size_t(frames) * 2);
        for (int64_t at = 0; at < frames; at += kMaxReadFrames) {
            const int64_t n = std::min<int64_t>(kMaxReadFrames, frames - at);
            s->read(std::span<Sample>(all.data() + at * 2, size_t(n) * 2));
        }
        const int64_t first = int64_t(lba[size_t(track)]) * kF;
        // The source delivers a 16-bit value multiplied by 16: frame 0 of the disc, channel 0, is
        // -15000 and is expected as -240000.
        for (int64_t f = 0; f < frames; ++f)
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ(all[size_t(f * 2 + c)], Sample(test::discSample(first + f, c)) * 16)
                    << "frame " << f << " channel " << c;
    }
};

TEST_F(CdRipTest, RippedPcmEqualsTheSectorsOfEachTrack) {
    for (int track = 0; track < 3; ++track) {
        SCOPED_TRACE(track);
        const std::string wav = dir.file("t" + std::to_string(track) + ".wav");
        test::RecordingJobProgress progress;
        ASSERT_EQ(ripTrack(drive, track, createWavWriter(wav, 44100, 2, 0), progress), kCdDone);
        expectTrackInWav(wav, track);
        ASSERT_FALSE(progress.fractions.empty());
        EXPECT_DOUBLE_EQ(progress.fractions.back(), 1.0);
        EXPECT_EQ(progress.headings.back(), "Loading Track " + std::to_string(track + 1));
        EXPECT_EQ(progress.steps.back(), "Ripping Digital Audio...");
    }
}

// The fractions reveal the request sizes, as progress is told once after each request: 13 of 100
// sectors gives 0.13, 27 more gives 0.40, and the fifth request takes the 6 sectors left.
TEST_F(CdRipTest, RequestsAreThirteenThenTwentySevenSectors) {
    test::RecordingJobProgress progress;
    ASSERT_EQ(ripTrack(drive, 1, createNullSink(), progress), kCdDone);
    // 100 sectors: 13, 40, 67, 94, 100.
    std::vector<double> expected = {0.13, 0.40, 0.67, 0.94, 1.0};
    ASSERT_EQ(progress.fractions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(progress.fractions[i], expected[i], 1e-9) << i;
}

TEST_F(CdRipTest, FailuresAndStop) {
    std::string error;
    test::RecordingJobProgress progress;
    EXPECT_EQ(ripTrack(drive, 3, createNullSink(), progress, &error), kCdFailed);
    EXPECT_NE(error.find("no track 4"), std::string::npos) << error;
    EXPECT_EQ(ripTrack(dir.file("none.toc"), 0, createNullSink(), progress, &error), kCdFailed);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;

    // Sectors missing at the end of the image: the drive's read fails with its sense.
    std::filesystem::resize_file(dir.file("disc.raw"), 120 * platform::kCdSectorBytes);
    // Track 1 covers sectors 40 to 139. Its requests start at 40, 53, 80 and 107, and the one at
    // 107 needs sectors up to 133, past the 120 left in the image.
    EXPECT_EQ(ripTrack(drive, 1, createNullSink(), progress, &error), kCdFailed);
    EXPECT_NE(error.find("sense 5/21/00"), std::string::npos) << error;

    // A table whose track starts before the disc.
    const std::string odd = test::writeDisc(dir.file("odd"), {-5, 10}, 1);
    // The address -5 is stored in the table as the unsigned value 0xFFFFFFFB, so this also covers
    // an address with its top bit set.
    EXPECT_EQ(ripTrack(odd, 0, createNullSink(), progress, &error), kCdFailed);
    EXPECT_NE(error.find("no usable address"), std::string::npos) << error;

    // A stop after the first request: what was read is written, then it ends.
    test::RecordingJobProgress stopping;
    stopping.stopAt = [](int) { return true; };
    const std::string wav = dir.file("stopped.wav");
    EXPECT_EQ(ripTrack(drive, 0, createWavWriter(wav, 44100, 2, 0), stopping), kCdStopped);
    // 13 of the track's 40 sectors reach the file, and it still opens as a valid WAV. The
    // shortened image does not matter here, because track 0 ends at sector 40.
    EXPECT_EQ(openWav(wav)->length(), 13 * kF);
}

TEST_F(CdRipTest, ASinkAtAnotherRateGoesThroughTheConverter) {
    const std::string wav = dir.file("mono.wav");
    test::RecordingJobProgress progress;
    ASSERT_EQ(ripTrack(drive, 1, createWavWriter(wav, 22050, 1, 0), progress), kCdDone);
    SourceRef s = openWav(wav);
    EXPECT_EQ(s->channels(), 1);
    // Half the rate gives half the frames; the tolerance of 2 leaves room for the converter's
    // rounding at the ends.
    EXPECT_NEAR(double(s->length()), 100.0 * kF / 2, 2);
}

// Supplies loadCdTracks with a library folder, a clock and hooks. The hooks capture this and write
// into the members above them, so a test can look at queued and loadedRows once the call returns.
class CdLoadTest : public CdRipTest {
protected:
    std::string library = dir.file("Music");
    VirtualClock clock;
    std::vector<std::string> queued;
    std::vector<int> loadedRows;
    std::function<bool(int)> stopAt = [](int) { return false; };
    CdLoadHooks hooks{
        [this](const std::function<int(JobProgress&)>& job) {
            // The job runs to its end inside the hook with a fresh progress, and its result is
            // passed back unchanged. stopAt is copied at each job, so a test can change it between
            // two loads.
            test::RecordingJobProgress p;
            p.stopAt = stopAt;
            return job(p);
        },
        [this](const std::string& r) {
            queued.push_back(r);
            return true;
        },
        [this](int row, const std::string&) { loadedRows.push_back(row); }};

    void SetUp() override { std::filesystem::create_directories(library); }
};

TEST_F(CdLoadTest, SelectedTracksBecomeItemsNamedAfterTheDisc) {
    CdLoadRequest request{library, drive, "Band", {{0, 0, "Intro: Why?"}, {2, 2, "Out/Side"}}};
    ASSERT_EQ(loadCdTracks(request, hooks, clock), kCdDone);
    // The characters ':', '?' and '/' are dropped from the titles, and the number in the name is
    // the track index plus one, in two digits.
    const std::string first = library + "/Band - 01 - Intro Why.raf";
    const std::string third = library + "/Band - 03 - OutSide.raf";
    EXPECT_EQ(queued, (std::vector<std::string>{first, third}));
    EXPECT_EQ(loadedRows, (std::vector<int>{0, 2}));
    EXPECT_EQ(itemRotationRate(first), 100);
    EXPECT_EQ(itemAudioType(first), kAudioWav);
    expectTrackInWav(library + "/Band - 03 - OutSide.wav", 2);
    // Loading the same again takes the next free names.
    ASSERT_EQ(loadCdTracks(request, hooks, clock), kCdDone);
    EXPECT_TRUE(std::filesystem::exists(library + "/Band - 01 - Intro Why 2.raf"));
}

TEST_F(CdLoadTest, AStoppedOrFailedTrackLosesItsItemAndEndsTheLoading) {
    stopAt = [](int) { return true; };
    CdLoadRequest request{library, drive, "Band", {{1, 1, "Long"}, {2, 2, "Never"}}};
    EXPECT_EQ(loadCdTracks(request, hooks, clock), kCdStopped);
    // The first track is stopped at its first poll, so neither it nor the second is queued. The
    // empty folder shows that the partly written audio is gone as well as the item.
    EXPECT_TRUE(queued.empty());
    EXPECT_TRUE(std::filesystem::is_empty(library));

    stopAt = [](int) { return false; };
    // With 100 sectors left, track 1 fails in its third request, sectors 80 to 106, after audio
    // from the first two was read.
    std::filesystem::resize_file(dir.file("disc.raw"), 100 * platform::kCdSectorBytes);
    EXPECT_EQ(loadCdTracks(request, hooks, clock), kCdFailed);
    EXPECT_TRUE(std::filesystem::is_empty(library));
    EXPECT_TRUE(loadedRows.empty());
}

} // namespace
} // namespace kav
