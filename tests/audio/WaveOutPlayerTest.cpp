#include "audio/WaveOutPlayer.h"
#include "audio/dsp/DbGain.h"
#include "audio/output/DeviceVolumes.h"
#include "audio/output/OutputSet.h"
#include "core/ManualDispatcher.h"
#include "platform/VirtualPcmDeviceBackend.h"
#include "tests/audio/WaveOutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kav {
namespace {

using platform::PcmResult;
using platform::VirtualPcmBehaviour;
using test::RampSource;
using test::rampValue;

// Keeps events in order of arrival, so tests can check both the last one and how many came. Levels
// are copied because the span is only a view of the caller's data.
struct Recorder : PlayerEvents {
    std::vector<std::string> calls;
    std::vector<int64_t> positions;
    std::vector<std::vector<int8_t>> levels;
    void onPlay(intptr_t) override { calls.push_back("play"); }
    void onStop(intptr_t) override { calls.push_back("stop"); }
    void onScrub(intptr_t) override { calls.push_back("scrub"); }
    void onPause(intptr_t) override { calls.push_back("pause"); }
    void onPosition(intptr_t, int64_t ms) override { positions.push_back(ms); }
    void onLevels(intptr_t, std::span<const int8_t> l) override {
        levels.emplace_back(l.begin(), l.end());
    }
};

class WaveOutPlayerTest : public ::testing::Test {
protected:
    // Declared before the dispatcher, which is built with it: members are constructed in this
    // order and destroyed in reverse.
    VirtualClock clock;
    ManualDispatcher dispatcher{clock};
    platform::VirtualPcmDeviceBackend backend;
    Recorder events;

    std::unique_ptr<WaveOutPlayer> makePlayer(int32_t device = 1) {
        // Manual drive leaves the pumping to run(), which makes block timing repeatable.
        auto p = std::make_unique<WaveOutPlayer>(backend, dispatcher, WaveOutPlayer::Drive::manual);
        p->setDevice(device);
        p->setEvents(&events, 7);
        return p;
    }
    // Lets `ms` of audio play on every device and runs what that causes.
    void run(WaveOutPlayer& p, int64_t ms, int64_t stepMs = 100) {
        // The order matters: the device must finish blocks before pump can collect them, and the
        // dispatcher runs last to handle what was posted. At 44100 Hz one 100 ms step is exactly
        // one block of 4410 frames. A time that is no multiple of the step is rounded up.
        for (int64_t t = 0; t < ms; t += stepMs) {
            backend.advanceMs(stepMs);
            p.pump();
            dispatcher.runPending();
        }
    }
};

TEST_F(WaveOutPlayerTest, BufferSizeFollowsTheRateWithinItsLimits) {
    struct Case {
        int32_t rate;
        int channels;
        int frames;
    };
    // A block holds a tenth of a second, so 44100 Hz gives 4410 frames, but 96000 Hz would give
    // 9600 and is held at 8192. The source is 65 of the largest blocks long, enough to fill all 64
    // queue places in every case.
    for (Case c :
         {Case{8000, 2, 800}, Case{22050, 1, 2205}, Case{44100, 2, 4410}, Case{96000, 2, 8192}}) {
        auto p = makePlayer();
        ASSERT_TRUE(p->play(SourceRef::make<RampSource>(c.rate, c.channels, 65 * 8192)));
        EXPECT_EQ(p->framesPerBuffer(), c.frames) << c.rate;
        const auto format = backend.device(0)->format();
        EXPECT_EQ(format.sampleRate, c.rate);
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(backend.device(0)->queuedBuffers(), 64u) << "the whole queue is handed over";
    }
    // A tenth of 100 would be 10 frames; the lower limit raises it to 20.
    EXPECT_EQ(WaveOutPlayer::framesPerBufferFor(100), 20);
}

TEST_F(WaveOutPlayerTest, PlaysEverySampleInOrderAndEnds) {
    auto p = makePlayer();
    const int64_t length = 44100 + 1234; // a short last block
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, length)));
    EXPECT_EQ(events.calls, (std::vector<std::string>{"play"}));
    run(*p, 1500);
    const auto played = backend.device(0)->played();
    ASSERT_EQ(played.size(), size_t(length) * 2);
    for (int64_t i = 0; i < length; ++i) {
        ASSERT_EQ(played[size_t(i) * 2], rampValue(i, 0)) << i;
        ASSERT_EQ(played[size_t(i) * 2 + 1], rampValue(i, 1)) << i;
    }
    // Finished: the last report is the length, then the player stops itself.
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(events.calls.back(), "stop");
    ASSERT_FALSE(events.positions.empty());
    // Integer division drops the fraction: 45334 * 1000 / 44100 reports 1027 ms.
    EXPECT_EQ(events.positions.back(), length * 1000 / 44100);
    // Positions grow block by block.
    EXPECT_TRUE(std::is_sorted(events.positions.begin(), events.positions.end()));
    EXPECT_GT(events.positions.size(), 5u);
}

TEST_F(WaveOutPlayerTest, ReportsPositionAndLevelsOfFinishedBlocks) {
    auto p = makePlayer();
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, 44100 * 20)));
    events.positions.clear();
    run(*p, 300);
    EXPECT_EQ(p->position(), 3 * 4410);
    ASSERT_FALSE(events.positions.empty());
    EXPECT_EQ(events.positions.back(), 300);
    ASSERT_FALSE(events.levels.empty());
    ASSERT_EQ(events.levels.back().size(), 2u);
    EXPECT_GT(events.levels.back()[0], -127);
    // Three blocks went back, three new ones came: the queue stays full.
    EXPECT_EQ(backend.device(0)->queuedBuffers(), 64u);
}

TEST_F(WaveOutPlayerTest, RefusedFormatLeavesPlayerIdleAndOthersPlay) {
    backend.setBehaviour(1, VirtualPcmBehaviour{PcmResult::badFormat, PcmResult::badFormat});
    auto refused = makePlayer(2);
    auto fine = makePlayer(1);
    EXPECT_FALSE(refused->play(SourceRef::make<RampSource>(44100, 2, 44100)));
    EXPECT_FALSE(refused->isOpen());
    EXPECT_EQ(refused->lastOpenResult(), PcmResult::badFormat);
    // A device without words of its own gets the text of its answer.
    EXPECT_EQ(refused->lastOpenError(), "the device refuses the format");
    EXPECT_EQ(refused->source()->status(), SourceStatus::placeholder);
    EXPECT_TRUE(fine->play(SourceRef::make<RampSource>(44100, 2, 44100)));
    EXPECT_EQ(fine->lastOpenError(), "");
    auto missing = makePlayer(20);
    EXPECT_FALSE(missing->play(SourceRef::make<RampSource>(44100, 2, 44100)));
    EXPECT_EQ(missing->lastOpenError(), "no such device");
    run(*fine, 200);
    EXPECT_FALSE(backend.device(0)->played().empty());
}

TEST_F(WaveOutPlayerTest, SecondOpenAllowsConversion) {
    backend.setBehaviour(0, VirtualPcmBehaviour{PcmResult::badFormat, PcmResult::ok});
    auto p = makePlayer(1);
    EXPECT_TRUE(p->play(SourceRef::make<RampSource>(48000, 2, 48000)));
    EXPECT_EQ(p->lastOpenResult(), PcmResult::ok);
}

TEST_F(WaveOutPlayerTest, RefusesSourceThatIsNotOk) {
    auto p = makePlayer();
    EXPECT_FALSE(p->play(silence(SourceStatus::notOpened)));
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(p->lastOpenError(), "nothing to play");
    EXPECT_EQ(backend.device(0), nullptr) << "no device was opened";
}

TEST_F(WaveOutPlayerTest, StartPausedPlaysNothingUntilResumed) {
    auto p = makePlayer();
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, 44100 * 10), true));
    EXPECT_EQ(events.calls, (std::vector<std::string>{"pause"}));
    EXPECT_EQ(p->state(), WaveOutPlayer::kOpen | WaveOutPlayer::kPaused);
    run(*p, 500);
    EXPECT_TRUE(backend.device(0)->played().empty());
    p->resume();
    EXPECT_EQ(p->state(), WaveOutPlayer::kOpen);
    run(*p, 100);
    EXPECT_EQ(backend.device(0)->played().size(), 4410u * 2);
    EXPECT_EQ(backend.device(0)->played()[0], rampValue(0, 0));
}

// The frame clock: from the moment playing starts, the frames the device has played and
// when, less what the sound card still holds; nothing without a clock or once stopped.
TEST_F(WaveOutPlayerTest, TheFrameClockTellsWhenWhatPlayed) {
    for (const int64_t unheard : {int64_t(0), int64_t(2205)}) {
        SCOPED_TRACE(unheard);
        platform::VirtualPcmBehaviour behaviour;
        behaviour.unheardFrames = unheard;
        backend.setBehaviour(0, behaviour);
        auto p = makePlayer();
        ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, 44100 * 10), true));
        EXPECT_FALSE(p->playedFrames()); // no clock yet
        p->stop();
        p->setClock(&clock);
        ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, 44100 * 10), true));
        run(*p, 500);
        EXPECT_FALSE(p->playedFrames()); // paused: not playing yet
        p->resume();
        const int64_t startMs = clock.nowMs();
        ASSERT_TRUE(p->playedFrames());
        EXPECT_EQ(p->playedFrames()->frames, 0);
        EXPECT_EQ(p->playedFrames()->atMs, startMs);
        for (int i = 0; i < 3; ++i) {
            clock.advanceMs(100);
            run(*p, 100);
        }
        ASSERT_TRUE(p->playedFrames());
        EXPECT_EQ(p->playedFrames()->frames, 3 * 4410 - unheard);
        EXPECT_EQ(p->playedFrames()->atMs, startMs + 300);
        p->stop();
        EXPECT_FALSE(p->playedFrames());
    }
}

TEST_F(WaveOutPlayerTest, SeekRestartsFromTheNewFrame) {
    auto p = makePlayer();
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 1, 44100 * 30)));
    run(*p, 200);
    // The queued blocks hold over six seconds of audio from the old position, so a seek has to
    // discard them for the new frame to be heard next.
    p->seek(100000);
    EXPECT_EQ(events.positions.back(), 100000 * 1000 / 44100);
    const size_t before = backend.device(0)->played().size();
    run(*p, 100);
    const auto played = backend.device(0)->played();
    ASSERT_GT(played.size(), before);
    EXPECT_EQ(played[before], rampValue(100000, 0));
    EXPECT_EQ(p->position(), 100000 + 4410);
}

TEST_F(WaveOutPlayerTest, ScrubRepeatsAQuarterBlockUntilResumed) {
    auto p = makePlayer();
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 1, 44100 * 30)));
    run(*p, 200);
    const int64_t at = p->position();
    events.levels.clear();
    p->scrub();
    EXPECT_EQ(p->state(), WaveOutPlayer::kOpen | WaveOutPlayer::kScrub);
    EXPECT_EQ(events.calls.back(), "scrub");
    EXPECT_EQ(events.levels.size(), 1u) << "levels of the quarter are reported once";
    const size_t before = backend.device(0)->played().size();
    run(*p, 300);
    const auto played = backend.device(0)->played();
    // Rounding up gives 1103 frames, so a block of 4410 holds three full repeats (3309 frames) and
    // a cut one of 1101. The pattern starts afresh with each block, hence the double remainder
    // below.
    const size_t quarter = (4410 + 3) / 4;
    ASSERT_EQ(played.size() - before, 3u * 4410);
    for (size_t i = 0; i < 3 * 4410; ++i)
        ASSERT_EQ(played[before + i], rampValue(at + int64_t(i % 4410 % quarter), 0)) << i;
    p->resume();
    EXPECT_EQ(p->state(), WaveOutPlayer::kOpen);
    run(*p, 100);
    // Playback goes on after the repeated quarter: with at = 8820 the next block starts at frame
    // 9923 and ends at 14332.
    EXPECT_EQ(backend.device(0)->played().back(), rampValue(at + int64_t(quarter) + 4409, 0));
}

TEST_F(WaveOutPlayerTest, StopReturnsToIdle) {
    auto p = makePlayer();
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, 44100 * 30)));
    run(*p, 200);
    p->stop();
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(p->position(), 0);
    EXPECT_FALSE(backend.device(0)->isOpen());
    EXPECT_EQ(events.calls.back(), "stop");
    p->stop(); // idle: nothing more
    EXPECT_EQ(std::count(events.calls.begin(), events.calls.end(), "stop"), 1);
    dispatcher.runPending(); // messages still queued from the run report nothing
    EXPECT_EQ(std::count(events.calls.begin(), events.calls.end(), "stop"), 1);
}

TEST_F(WaveOutPlayerTest, StopGivesUpOnBlocksTheDeviceKeeps) {
    backend.setBehaviour(0, VirtualPcmBehaviour{.holdBuffers = true});
    auto p = makePlayer();
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, 44100 * 30)));
    run(*p, 300);
    EXPECT_EQ(backend.device(0)->queuedBuffers(), 64u);
    p->stop();
    EXPECT_FALSE(p->isOpen());
    EXPECT_EQ(events.calls.back(), "stop");
}

TEST_F(WaveOutPlayerTest, WidePeakSourceGoesThroughTheLimiter) {
    auto p = makePlayer();
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, 44100, kWidePeak)));
    // source() gives what the player really reads from, so it reports the limited peak and not the
    // wide one of the source passed in.
    EXPECT_LE(p->source()->peak(), kPcmPeak);
}

TEST_F(WaveOutPlayerTest, VolumeActsOnTheNextSamplesNotAfterTheQueue) {
    auto p = makePlayer();
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 1, 44100 * 30)));
    run(*p, 100);
    WaveOutPlayer* players[] = {p.get()};
    // Applied while 64 blocks are queued: a gain worked into the samples at queueing would be
    // heard only about 6.4 seconds later.
    setDeviceVolumes(players, backend, -6, 0);
    const size_t before = backend.device(0)->played().size();
    run(*p, 100);
    const auto played = backend.device(0)->played();
    const int64_t g = dbGain(-6);
    for (size_t i = before; i < played.size(); i += 97) {
        // The gain is a fixed-point factor with 24 fraction bits, which the shift removes again.
        // The source is mono, so the index into played is also the frame number.
        const int64_t want = (int64_t(rampValue(int64_t(i), 0)) * g) >> 24;
        ASSERT_EQ(played[i], want) << i;
    }
    // Master plus fade below -35 dB silences the device.
    setDeviceVolumes(players, backend, -20, -24);
    EXPECT_EQ(p->gain(), 0);
}

TEST_F(WaveOutPlayerTest, MixerScaleAndGain) {
    struct Case {
        Db db;
        uint16_t level;
    };
    // Each dB is worth 1424 steps, counted from -36: 0 dB gives 36 * 1424 = 51264 and 10 dB gives
    // 46 * 1424 = 65504. Above that the full 65535 is used, and the way back treats it as 10 dB.
    for (Case c : {Case{-127, 0}, Case{-36, 0}, Case{-35, 1424}, Case{0, 51264}, Case{10, 65504},
                   Case{11, 65535}, Case{127, 65535}}) {
        EXPECT_EQ(mixerLevel(c.db), c.level) << c.db;
    }
    EXPECT_EQ(mixerLevelGain(0), 0);
    EXPECT_EQ(mixerLevelGain(mixerLevel(0)), kUnityGain);
    EXPECT_EQ(mixerLevelGain(mixerLevel(-20)), dbGain(-20));
    EXPECT_EQ(mixerLevelGain(65535), dbGain(10));
}

TEST_F(WaveOutPlayerTest, HardwareMixerUsedOnlyWhenAskedAndPresent) {
    auto p = makePlayer(3);
    ASSERT_TRUE(p->play(SourceRef::make<RampSource>(44100, 2, 44100)));
    WaveOutPlayer* players[] = {p.get()};
    setDeviceVolumes(players, backend, -10, -4, false);
    // -1 shows that the hardware mixer was left alone; the player itself then carries master and
    // fade, -10 + -4 = -14 dB.
    EXPECT_EQ(backend.mixer(2)->masterLevel(), -1);
    EXPECT_EQ(p->gain(), dbGain(-14));
    setDeviceVolumes(players, backend, -10, -4, true);
    EXPECT_EQ(backend.mixer(2)->masterLevel(), mixerLevel(-10));
    EXPECT_EQ(backend.mixer(2)->waveLevel(), mixerLevel(-14));
    // Unity, since the mixer now does the attenuation and a player gain would add to it.
    EXPECT_EQ(p->gain(), kUnityGain);
}

TEST_F(WaveOutPlayerTest, AllOutputsStartTogether) {
    std::vector<std::unique_ptr<WaveOutPlayer>> players;
    std::vector<OutputStart> starts;
    for (int d = 0; d < 4; ++d) {
        players.push_back(makePlayer(d + 1));
        starts.push_back(
            {players.back().get(), d + 1, SourceRef::make<RampSource>(44100, 2, 441000)});
    }
    // The third device refuses: the others still start.
    backend.setBehaviour(2, VirtualPcmBehaviour{PcmResult::noDevice, PcmResult::noDevice});
    bool volumesApplied = false;
    // The callback runs between opening and starting: outputs are opened paused with full queues,
    // get their volumes, and only then are released together.
    const int started = startOutputs(starts, [&] {
        volumesApplied = true;
        for (int d : {0, 1, 3}) {
            EXPECT_TRUE(backend.device(d)->paused()) << "volumes are set before anything plays";
            EXPECT_EQ(backend.device(d)->queuedBuffers(), 64u);
        }
    });
    EXPECT_TRUE(volumesApplied);
    EXPECT_EQ(started, 3);
    EXPECT_FALSE(players[2]->isOpen());
    backend.advanceMs(250);
    for (int d : {0, 1, 3}) {
        EXPECT_FALSE(backend.device(d)->paused());
        EXPECT_EQ(backend.device(d)->firstPlayedFrame(), 0) << d;
        // 250 ms at 44100 Hz is 11025 frames, or 22050 samples in two channels.
        EXPECT_EQ(backend.device(d)->played().size(), 2u * 44100 / 4) << d;
    }
    std::vector<WaveOutPlayer*> all;
    for (auto& p : players) all.push_back(p.get());
    stopOutputs(all);
    for (auto* p : all) EXPECT_FALSE(p->isOpen());
}

} // namespace
} // namespace kav
