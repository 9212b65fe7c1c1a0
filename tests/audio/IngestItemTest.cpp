// Processing one item of the ingest queue: the level scan written to the record and the
// conversion of a WAV item by the real encoder, or by stand-ins that fail in each way an
// encoder can.
#include "audio/ingest/IngestItem.h"
#include "audio/OpenAudio.h"
#include "core/ItemRecord.h"
#include "platform/ProgramSearch.h"
#include "tests/audio/IngestTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::Segment;

// Empty when the program is not found, which the tests that need real MP3 output take as the sign
// to skip.
std::string lame() {
    return platform::findProgram("lame", platform::programSearchPath());
}

class IngestItemTest : public ::testing::Test {
protected:
    test::TempDir dir{"ingest-item"};
    std::vector<std::string> errors;
    // The text arrives as a view, so it is copied into a string that can be checked after the call
    // has returned.
    IngestErrorReport report = [this](std::string_view t) { errors.emplace_back(t); };

    // An empty program stands for an encoder that was not found; the "is not there" case relies on
    // it.
    IngestOptions withEncoder(const std::string& program) {
        IngestOptions o;
        o.encoderProgram = program;
        return o;
    }
    std::string wavOf(const std::string& record) { return itemBasePath(record) + ".wav"; }
    std::string mp3Of(const std::string& record) { return itemBasePath(record) + ".mp3"; }
};

TEST_F(IngestItemTest, ConvertsAWavItemIntoAnMp3OfTheSameToneAndLength) {
    if (lame().empty()) GTEST_SKIP() << "needs lame";
    struct Case {
        int rate, channels;
        double hz;
    };
    // 44.1 kHz stereo as it is; 12 kHz mono fed to the encoder at 11.025 kHz.
    for (const Case c : {Case{44100, 2, 1000}, Case{12000, 1, 440}}) {
        // A segment is its length in seconds, its amplitude and its frequency. The rate in the
        // name gives the two cases separate files in the one folder.
        const std::string record =
            test::makeWavItem(dir.path().string(), "Tone" + std::to_string(c.rate),
                              {{2.0, 16000, c.hz}}, c.rate, c.channels);
        // The empty third argument is the stop check: this run cannot be asked to stop.
        ASSERT_EQ(processIngestItem(record, withEncoder(lame()), {}, report), IngestResult::done)
            << (errors.empty() ? "" : errors.back());
        // A finished conversion shows in three places that must agree: the record names the MP3,
        // the WAV is gone and the temporary file is gone too.
        EXPECT_EQ(itemAudioType(record), kAudioMp3);
        EXPECT_FALSE(fs::exists(wavOf(record)));
        EXPECT_FALSE(fs::exists(mp3TempPathFor(mp3Of(record))));
        // A steady sine: every block at +6 dB, L = 7.
        EXPECT_EQ(itemLevel(record), 5);
        EXPECT_EQ(itemCueIn(record), 0);
        EXPECT_EQ(itemCueOut(record), 0);

        SourceRef mp3 = openItemAudio(record);
        ASSERT_TRUE(mp3->ok());
        EXPECT_EQ(mp3->channels(), c.channels);
        const std::vector<Sample> samples = test::readToEnd(*mp3);
        // Samples are interleaved, so they are divided by the channels first: 176400 stereo
        // samples are 88200 frames, 2.0 s at 44.1 kHz. The tolerance leaves room for the padding
        // MP3 adds. It still catches 12 kHz audio passed on as 11.025 kHz without resampling,
        // which would last 2.18 s and turn 440 Hz into 404 Hz.
        const double seconds = double(samples.size() / size_t(c.channels)) / mp3->sampleRate();
        EXPECT_NEAR(seconds, 2.0, 0.15) << c.rate;
        // Byte-swapped input would come back as noise around 8.8 kHz.
        EXPECT_NEAR(test::toneFrequency(samples, c.channels, mp3->sampleRate()), c.hz, c.hz * 0.01)
            << c.rate;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(IngestItemTest, AnMp3ItemIsScannedAndLeftAsItIs) {
    if (lame().empty()) GTEST_SKIP() << "needs lame";
    // Loud for 5 s, then 3 s of silence: the same cue-out as the WAV it was made from.
    const std::string record =
        test::makeWavItem(dir.path().string(), "Song", {{5.0, 16000, 500}, {3.0, 0}}, 44100, 2);
    // The first run just makes the MP3 item; the second run below is the one under test.
    ASSERT_EQ(processIngestItem(record, withEncoder(lame()), {}, report), IngestResult::done);
    const std::string mp3 = mp3Of(record);
    const auto bytes = test::readFile(mp3);
    const int32_t cueOut = itemCueOut(record);
    EXPECT_EQ(cueOut, 2400);
    // Cleared so that a matching value afterwards can only come from the second scan.
    setItemCueOut(record, 0);
    // The encoder path does not exist, so a result of done shows that an MP3 item is finished
    // without starting one.
    ASSERT_EQ(processIngestItem(record, withEncoder("/no/such/encoder"), {}, report),
              IngestResult::done);
    // The second scan measures decoded MP3, whose edges are not sample-exact, hence the tolerances
    // here and for the level.
    EXPECT_NEAR(itemCueOut(record), cueOut, 200);
    EXPECT_NEAR(itemLevel(record), 5, 1);
    EXPECT_EQ(test::readFile(mp3), bytes);
}

struct FailingEncoder {
    const char* name;
    const char* script; // $LAME is the real encoder
};
void PrintTo(const FailingEncoder& c, std::ostream* os) {
    *os << c.name;
}

// The scripts read their input to the end where the exit status or the output is to be the cause
// of failure, not a broken pipe. The loop over the arguments leaves the last one in "out", which
// is the output path. In the case cut short, 6000 bytes hold under half a second at 128 kbit/s,
// against 3 s of source, and the exit status is 0: neither the status nor the claimed length gives
// it away.
const FailingEncoder kFailingEncoders[] = {
    {"exits 1", "cat >/dev/null; exit 1"},
    {"writes nothing", "cat >/dev/null; exit 0"},
    {"writes a whole MP3 but exits 1", "\"$LAME\" \"$@\"; exit 1"},
    // The information frame at the start still claims the whole length.
    {"writes an MP3 cut short",
     "\"$LAME\" \"$@\" || exit 9; for a; do out=$a; done; head -c 6000 \"$out\" >\"$out.c\"; "
     "mv \"$out.c\" \"$out\""},
    {"writes what is not MP3", "cat >/dev/null; for a; do out=$a; done; echo junk >\"$out\""},
    {"is killed", "head -c 10000 >/dev/null; kill -9 $$"},
    {"is not there", nullptr},
};

// Takes the parameter interface beside the fixture. TestWithParam would bring in a second Test
// base class.
class FailingEncoders : public IngestItemTest,
                        public ::testing::WithParamInterface<FailingEncoder> {};

TEST_P(FailingEncoders, KeepTheWavAndLeaveNoMp3) {
    if (lame().empty()) GTEST_SKIP() << "needs lame";
    const FailingEncoder& e = GetParam();
    const std::string record =
        test::makeWavItem(dir.path().string(), "Keep", {{3.0, 12000, 700}}, 44100, 2);
    // Read before the run, so that the later comparison proves the source was left untouched to
    // the byte, not merely present.
    const auto wavBytes = test::readFile(wavOf(record));
    std::string program = dir.file("encoder");
    // A null script writes no file and passes an empty program name.
    if (e.script)
        test::writeScript(program, "#!/bin/sh\nLAME='" + lame() + "'\n" + e.script + "\n");
    else
        program.clear();
    EXPECT_EQ(processIngestItem(record, withEncoder(program), {}, report), IngestResult::failed);
    EXPECT_EQ(itemAudioType(record), kAudioWav);
    EXPECT_EQ(test::readFile(wavOf(record)), wavBytes);
    EXPECT_FALSE(fs::exists(mp3Of(record)));
    EXPECT_FALSE(fs::exists(mp3TempPathFor(mp3Of(record))));
    // However the encoder fails, the user gets exactly one message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("ERROR: ")) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingEncoders, ::testing::ValuesIn(kFailingEncoders),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// There is no skip without lame: both items must fail whether an encoder is found or not.
TEST_F(IngestItemTest, AudioThatCannotBeProcessedFailsAndKeepsItsFiles) {
    // No audio file; a WAV of six channels.
    const std::string missing = dir.file("Missing.raf");
    setItemAudioType(missing, kAudioWav);
    test::Fmt six;
    six.channels = 6;
    // 600 samples over six channels are 100 frames, a well-formed WAV whose channel count is the
    // reason for the failure.
    test::writeFile(dir.file("Six.wav"), test::wav(six, test::pcm16(std::vector<int16_t>(600, 9))));
    const std::string sixRecord = dir.file("Six.raf");
    setItemAudioType(sixRecord, kAudioWav);
    for (const std::string& r : {missing, sixRecord}) {
        EXPECT_EQ(processIngestItem(r, withEncoder(lame()), {}, report), IngestResult::failed);
        EXPECT_EQ(itemAudioType(r), kAudioWav);
        EXPECT_EQ(itemCueIn(r), 0);
    }
    EXPECT_TRUE(fs::exists(dir.file("Six.wav")));
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(IngestItemTest, AStopDuringTheConversionKeepsTheWav) {
    // An encoder that takes its input slowly, so the pump is still running at the stop.
    const std::string program = test::writeScript(
        dir.file("slow"), "#!/bin/sh\ntouch \"$0.started\"\n"
                          "while [ \"$(head -c 4096 | wc -c)\" -gt 0 ]; do sleep 0.01; done\n");
    const std::string record =
        test::makeWavItem(dir.path().string(), "Long", {{20.0, 12000, 700}}, 44100, 2);
    std::atomic<bool> stop{false};
    // Waits for the marker the script leaves at its start, so the stop arrives while the encoder
    // is running and not before. The 20 s of 16-bit stereo are about 3.5 MB, some 860 reads with a
    // 10 ms pause after each, which leaves several seconds to stop in.
    std::thread stopper([&] {
        while (!fs::exists(program + ".started"))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
    });
    // Calls the conversion directly, without the level scan that processIngestItem also does.
    const IngestResult r = convertItemToMp3(
        record, withEncoder(program), [&] { return stop.load(); }, report);
    // Joined before any check: the thread refers to locals of this test, and destroying a joinable
    // thread ends the process.
    stopper.join();
    EXPECT_EQ(r, IngestResult::stopped);
    EXPECT_EQ(itemAudioType(record), kAudioWav);
    EXPECT_TRUE(fs::exists(wavOf(record)));
    EXPECT_FALSE(fs::exists(mp3Of(record)));
    EXPECT_FALSE(fs::exists(mp3TempPathFor(mp3Of(record))));
}

TEST_F(IngestItemTest, TheConversionWaitsWhileAPlayerHoldsTheWav) {
    if (lame().empty()) GTEST_SKIP() << "needs lame";
    const std::string record =
        test::makeWavItem(dir.path().string(), "Held", {{1.0, 12000, 700}}, 44100, 2);
    // The job thread writes the result and it is read after the join, so it needs no lock. The
    // flag is read while that thread runs and has to be atomic.
    std::optional<IngestResult> result;
    std::atomic<bool> finished{false};
    {
        // A player has the WAV open (with its shared lock).
        SourceRef playing = openWav(wavOf(record));
        // The fatal check stands before the thread starts. A return from the test with the thread
        // still joinable would end the process, so the checks after it are non-fatal.
        ASSERT_TRUE(playing->ok());
        std::thread job([&] {
            result = convertItemToMp3(record, withEncoder(lame()), {}, report);
            finished = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_FALSE(finished.load());
        // No temporary file yet: the wait comes before any encoding, not just before the WAV is
        // removed.
        EXPECT_FALSE(fs::exists(mp3TempPathFor(mp3Of(record))));
        EXPECT_EQ(itemAudioType(record), kAudioWav);
        // Has to come before the join, since the conversion waits for this lock and the join would
        // wait for the conversion.
        playing.reset();
        job.join();
    }
    EXPECT_EQ(result, IngestResult::done);
    EXPECT_EQ(itemAudioType(record), kAudioMp3);
    EXPECT_FALSE(fs::exists(wavOf(record)));
}

// The extension is matched in capitals too, and just the last one is replaced. A dot in a folder
// name is no extension, with either kind of path separator.
TEST(IngestPaths, TheMp3IsTheWavWithItsExtensionReplaced) {
    EXPECT_EQ(mp3PathFor("/m/Song.WAV"), "/m/Song.mp3");
    EXPECT_EQ(mp3PathFor("/m/Song.v2.wav"), "/m/Song.v2.mp3");
    EXPECT_EQ(mp3PathFor("/m.d/Song"), "/m.d/Song.mp3");
    EXPECT_EQ(mp3PathFor("C:\\m.d\\Song"), "C:\\m.d\\Song.mp3");
}

} // namespace
} // namespace kav
