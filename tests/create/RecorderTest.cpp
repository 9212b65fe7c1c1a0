/*
 * Records made-up signals through a Recorder on a virtual input device and checks the resulting
 * WAV file frame by frame. Signal builds the input from whole buffers of a given loudness;
 * record() plays it in, one buffer at a time, stops and returns the file's length. From those
 * lengths the tests work out what the threshold and the silence limit cut away. The level
 * functions behind the threshold are tested on their own first.
 */
#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "create/RecordLevel.h"
#include "create/Recorder.h"
#include "core/Clock.h"
#include "core/ManualDispatcher.h"
#include "platform/VirtualPcmDeviceBackend.h"

#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr int kBuffer = 4410;  // frames of 100 ms at 44100 Hz
constexpr int kHalf = 2205;    // 50 ms
constexpr int16_t kVoice = 8192; // 0 dB on the recorder's scale
constexpr int16_t kNoise = 82;   // -40 dB

// A stereo signal made of parts of whole buffers.
struct Signal {
    std::vector<int16_t> samples;
    // Appends to what is there and returns itself, so that parts can be chained.
    Signal& add(int buffers, int16_t amplitude) {
        for (int64_t f = 0; f < int64_t(buffers) * kBuffer; ++f) {
            // The sign flips every 20 frames but the size stays the same, so every buffer peaks at
            // exactly the amplitude and the absolute value of any frame tells which part it came
            // from.
            const int16_t v = (f / 20) % 2 ? amplitude : int16_t(-amplitude);
            samples.push_back(v);
            samples.push_back(v);
        }
        return *this;
    }
    int buffers() const { return int(samples.size() / 2 / kBuffer); }
};

TEST(RecordLevelTest, PeaksOnTheRecorderScale) {
    // Zero has no logarithm, so silence gets the lowest level, -127.
    EXPECT_EQ(peakLevel(0), -127);
    EXPECT_EQ(peakLevel(kPcmPeak), 12);
    EXPECT_EQ(peakLevel(131072), 0);
    EXPECT_EQ(peakLevel(kNoise * 16), -40);
    // 20 × log10(1 / 131072) is about -102.3, so the quietest sample still lies above silence.
    EXPECT_EQ(peakLevel(1), -102);
    // Two frames of three channels: (100, -131072, 5) and (7, 0, 3). The channel peaks are 100,
    // 131072 and 5, taken by size without the sign.
    std::vector<Sample> frames = {100, -131072, 5, 7, 0, 3};
    std::array<int8_t, 8> levels{};
    EXPECT_EQ(bufferLevel(frames, 3, levels), 0);
    EXPECT_EQ(levels[0], peakLevel(100));
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(levels[2], peakLevel(5));
    // The third channel does not count for the buffer.
    std::vector<Sample> third = {0, 0, kPcmPeak};
    EXPECT_EQ(bufferLevel(third, 3, levels), -127);
}

class RecorderTest : public ::testing::Test {
protected:
    test::TempFolder dir{"rec"};
    platform::VirtualPcmDeviceBackend backend{2};
    VirtualClock clock;
    ManualDispatcher dispatcher{clock};
    // Built from the backend and the dispatcher, so it must stay below them; it is then also
    // destroyed before them.
    Recorder recorder{backend, dispatcher};
    std::string wav = dir.file("take.wav");

    // Records the signal with the given threshold and silence limit, buffer by buffer,
    // then stops; the frames of the file.
    int64_t record(const Signal& s, Db threshold, int64_t silenceLimit, int64_t startFrame = 0) {
        backend.setInputSignal(s.samples);
        // Number 1 here is the device that the backend hands out as input 0.
        recorder.setInput(1, -1);
        EXPECT_TRUE(recorder.startRecording(createWavWriter(wav, 44100, 2, startFrame), 0,
                                            threshold, silenceLimit));
        auto device = backend.input(0);
        EXPECT_NE(device, nullptr);
        if (!device) return -1;
        EXPECT_TRUE(test::eventually([&] { return device->isRecording(); }));
        for (int b = 0; b < s.buffers(); ++b) {
            device->advanceFrames(kBuffer);
            // The count is expected to start from 1 at every recording, also when one test records
            // twice. Waiting for it keeps the device from running ahead of the reader.
            EXPECT_TRUE(test::eventually([&] { return recorder.buffersRead() == b + 1; })) << b;
        }
        dispatcher.runPending();
        recorder.stopRecording();
        EXPECT_EQ(recorder.state(), Recorder::kIdle);
        // The recorder must have finished with the file by the time stopRecording returns, as the
        // file is opened at once.
        return openWav(wav)->length();
    }
    // Opens the file anew for each call and returns the left sample; both channels of a Signal are
    // equal.
    Sample frameAt(int64_t frame) {
        SourceRef s = openWav(wav);
        s->seek(frame);
        std::vector<Sample> two(2);
        s->read(two);
        return two[0];
    }
};

TEST_F(RecorderTest, AutoStartKeepsAtMostFiftyMsBeforeTheVoice) {
    Signal s;
    s.add(30, kNoise).add(20, kVoice);
    // The 3 s of noise at -40 dB lie below the threshold of -24, so all but the last 2205 frames
    // go: 2205 + 88200 = 90405. The silence limit is far longer than the signal and plays no part.
    EXPECT_EQ(record(s, -24, 216000000), kHalf + 20 * kBuffer);
    // A 16-bit sample reads back 16 times as large.
    EXPECT_EQ(std::abs(frameAt(0)), kNoise * 16);
    EXPECT_EQ(std::abs(frameAt(kHalf)), kVoice * 16);
}

TEST_F(RecorderTest, SilenceAfterTheVoiceIsCutToFiftyMsAtStop) {
    Signal s;
    s.add(5, 0).add(20, kVoice).add(100, 0);
    // Silence is cut on both sides: 2205 + 88200 + 2205 = 92610 frames out of 125 buffers.
    EXPECT_EQ(record(s, -24, 216000000), kHalf + 20 * kBuffer + kHalf);
}

TEST_F(RecorderTest, VoiceActivationPausesThroughLongSilencesOnly) {
    struct Case {
        const char* name;
        int pause; // buffers
        int64_t frames;
    };
    // Over 5 s the pause is cut back to 450 ms and the voice returns after a 50 ms lead-in.
    for (Case c : {Case{"6 s", 60, 20 * kBuffer + 19845 + kHalf + 20 * kBuffer},
                   Case{"4 s", 40, 80 * kBuffer}}) {
        Signal s;
        s.add(20, kVoice).add(c.pause, 0).add(20, kVoice);
        EXPECT_EQ(record(s, -24, 5000), c.frames) << c.name;
    }
}

TEST_F(RecorderTest, WithoutTrimmingEverythingIsKept) {
    Signal s;
    s.add(10, 0).add(10, kVoice).add(10, 0);
    // No level is lower than -127, so with this threshold even digital silence counts as sound.
    EXPECT_EQ(record(s, -127, 216000000), 30 * kBuffer);
}

// What the device held when the recording stopped reaches the file too.
TEST_F(RecorderTest, APartlyFilledBufferAtTheStopIsKept) {
    Signal s;
    s.add(11, kVoice);
    backend.setInputSignal(s.samples);
    recorder.setInput(1, -1);
    ASSERT_TRUE(recorder.startRecording(createWavWriter(wav, 44100, 2, 0), 0, -127, 216000000));
    auto device = backend.input(0);
    ASSERT_TRUE(test::eventually([&] { return device->isRecording(); }));
    for (int b = 0; b < 10; ++b) {
        device->advanceFrames(kBuffer);
        ASSERT_TRUE(test::eventually([&] { return recorder.buffersRead() == b + 1; }));
    }
    device->advanceFrames(kHalf);
    // There is no wait for a count here: the half buffer is still in the device, and the stop
    // itself has to fetch it.
    recorder.stopRecording();
    EXPECT_EQ(openWav(wav)->length(), 10 * kBuffer + kHalf);
}

TEST_F(RecorderTest, ARetakeKeepsWhatCameBeforeItsStart) {
    Signal first;
    first.add(80, kVoice);
    ASSERT_EQ(record(first, -127, 216000000), 80 * kBuffer);
    Signal second;
    second.add(10, kNoise);
    // The second recording starts at frame 176400, and the old frames from there on are dropped:
    // 40 + 10 buffers remain, not 80.
    EXPECT_EQ(record(second, -127, 216000000, 40 * kBuffer), 50 * kBuffer);
    EXPECT_EQ(std::abs(frameAt(40 * kBuffer - 1)), kVoice * 16);
    EXPECT_EQ(std::abs(frameAt(40 * kBuffer)), kNoise * 16);
}

TEST_F(RecorderTest, RefusedDeviceAndFailedSink) {
    recorder.setInput(9, -1);
    EXPECT_FALSE(recorder.startRecording(createWavWriter(wav, 44100, 2, 0), 0, -24, 5000));
    // After a refusal the recorder must be idle, or the next start couldn't be told apart from one
    // during a recording.
    EXPECT_EQ(recorder.state(), Recorder::kIdle);
    recorder.setInput(1, -1);
    EXPECT_FALSE(recorder.startRecording(createWavWriter(dir.file("no/such/dir.wav"), 44100, 2, 0),
                                         0, -24, 5000));
}

} // namespace
} // namespace kav
