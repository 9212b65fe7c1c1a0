#include "audio/output/OutputWatchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kav {
namespace {

using Verdict = OutputWatchdog::Verdict;

// A device looked at every 500 ms; `shape` changes each look before it is taken.
struct LookedDevice {
    OutputWatchdog dog;
    OutputLook look{0, true, 1, 44100, 0, 0, 0, -10, 12000, 1 << 24};
    std::vector<Verdict> verdicts;

    void run(int looks, const std::function<void(OutputLook&)>& shape) {
        for (int i = 0; i < looks; ++i) {
            look.atMs += 500;
            look.frames += 22050;
            shape(look);
            verdicts.push_back(dog.look(look));
        }
    }
    int count(Verdict v) const { return int(std::count(verdicts.begin(), verdicts.end(), v)); }
    // Looks up to and including the first with verdict `v`, or -1.
    int lookOf(Verdict v) const {
        for (size_t i = 0; i < verdicts.size(); ++i)
            if (verdicts[i] == v) return int(i) + 1;
        return -1;
    }
};

TEST(OutputWatchdogTest, EachFaultIsToldOnceAtItsStart) {
    struct Case {
        const char* name;
        std::function<void(OutputLook&)> shape;
        OutputFault fault;
        int firstLook; // the look at which it is told
    };
    const std::vector<Case> cases = {
        // Frames stop at look 4 (the last move); 2 s later it is stuck.
        {"stuck",
         [](OutputLook& l) {
             if (l.atMs > 2000) l.frames = 4 * 22050;
         },
         OutputFault::stuck, 8},
        // Half the rate: the first whole window (5 s after the baseline) tells.
        {"slow", [](OutputLook& l) { l.frames = l.atMs * 22050 / 1000; }, OutputFault::slow, 11},
        // Takes frames but loses them all.
        {"dropping", [](OutputLook& l) { l.lostFrames = l.frames; }, OutputFault::slow, 11},
        {"underruns", [](OutputLook& l) { l.underruns = l.atMs / 500; }, OutputFault::underruns,
         11},
        // The mix has sound, the device sends zeros: 2 s after the first silent look.
        {"silent", [](OutputLook& l) { l.outputPeak = 0; }, OutputFault::silent, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookedDevice d;
        d.run(20, c.shape);
        EXPECT_EQ(d.lookOf(Verdict::fault), c.firstLook);
        EXPECT_EQ(d.count(Verdict::fault), 1);
        EXPECT_TRUE(d.dog.faulted());
        EXPECT_EQ(d.dog.fault(), c.fault);
        EXPECT_FALSE(outputFaultText(c.fault).empty());
    }
}

TEST(OutputWatchdogTest, HealthyAndIntendedSilenceAreNoFault) {
    const std::vector<std::pair<const char*, std::function<void(OutputLook&)>>> cases = {
        {"healthy", [](OutputLook&) {}},
        // A burst at the start (a card filling its buffer), then the rate.
        {"burst", [](OutputLook& l) { l.frames += l.atMs == 1000 ? 88200 : 0; }},
        {"quiet mix", [](OutputLook& l) { l.mixLevel = kDbSilence, l.outputPeak = 0; }},
        {"muted device", [](OutputLook& l) { l.gainQ24 = 0, l.outputPeak = 0; }},
        {"turned far down", [](OutputLook& l) { l.gainQ24 = 1 << 12, l.outputPeak = 0; }},
        {"blind device", [](OutputLook& l) { l.outputPeak = -1; }},
        {"a few underruns", [](OutputLook& l) { l.underruns = l.atMs / 2500; }},
        // Paused for a long time: time while not playing does not count.
        {"paused",
         [](OutputLook& l) {
             if (l.atMs > 2000 && l.atMs < 9000)
                 l.frames -= 22050, l.playing = false;
             else
                 l.playing = true;
         }},
    };
    for (const auto& [name, shape] : cases) {
        SCOPED_TRACE(name);
        LookedDevice d;
        d.run(40, shape);
        EXPECT_EQ(d.count(Verdict::fault), 0);
        EXPECT_FALSE(d.dog.faulted());
    }
}

TEST(OutputWatchdogTest, RecoversAfterAWholeGoodWindowOfANewSession) {
    LookedDevice d;
    d.run(8, [](OutputLook& l) {
        if (l.atMs > 2000) l.frames = 4 * 22050;
    });
    ASSERT_EQ(d.lookOf(Verdict::fault), 8);
    // Reopened, still stuck: still faulty, not told again.
    d.look.session = 2;
    d.look.frames = 0;
    d.run(6, [](OutputLook& l) { l.frames = 0; });
    EXPECT_EQ(d.count(Verdict::stillFaulty), 1);
    EXPECT_EQ(d.count(Verdict::fault), 1);
    // Reopened and playing well: recovered once a whole window has passed.
    d.look.session = 3;
    const size_t before = d.verdicts.size();
    d.run(14, [](OutputLook&) {});
    EXPECT_EQ(d.count(Verdict::recovered), 1);
    EXPECT_EQ(d.lookOf(Verdict::recovered) - int(before), 11);
    EXPECT_FALSE(d.dog.faulted());
    ASSERT_TRUE(d.dog.framesPerSecond());
    EXPECT_EQ(*d.dog.framesPerSecond(), 44100);
}

TEST(OutputWatchdogTest, ARecoveryWaitsForSoundThatWentOut) {
    LookedDevice d;
    d.run(8, [](OutputLook& l) { l.outputPeak = 0; });
    ASSERT_TRUE(d.dog.faulted());
    d.look.session = 2;
    // A quiet programme: frames at the rate, but nothing that shows the sound is back.
    d.run(30, [](OutputLook& l) { l.mixLevel = kDbSilence, l.outputPeak = 0; });
    EXPECT_TRUE(d.dog.faulted());
    d.run(12, [](OutputLook& l) { l.mixLevel = -10, l.outputPeak = 12000; });
    EXPECT_EQ(d.count(Verdict::recovered), 1);
}

TEST(OutputWatchdogTest, UnderrunsAreCountedOverSessions) {
    LookedDevice d;
    d.run(4, [](OutputLook& l) { l.underruns = l.atMs >= 1500 ? 2 : 0; });
    d.look.session = 2;
    d.look.underruns = 0;
    d.run(4, [](OutputLook& l) { l.underruns = l.atMs >= 3500 ? 1 : 0; });
    EXPECT_EQ(d.dog.underruns(), 3);
}

} // namespace
} // namespace kav
