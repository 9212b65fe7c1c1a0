// The hot keys: push-to-talk on numeric-pad 0 held by timer 4, and the other keys.
#include "control/HotKeys.h"

#include "core/Clock.h"
#include "core/ManualDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kav {
namespace {

// Logs each call as the action's name, "@" and the virtual millisecond at which it came, so one
// vector comparison checks what was done, in what order and when.
class RecordingTarget final : public HotKeyTarget {
public:
    explicit RecordingTarget(const VirtualClock& clock) : clock_(clock) {}
    void pressMicButton() override { log("press"); }
    void releaseMicButton() override { log("release"); }
    void showMainWindow() override { log("show"); }
    void skip() override { log("skip"); }
    void playHotAnnouncement(char key) override { log(std::string("play ") + key); }
    void log(const std::string& what) {
        events.push_back(what + "@" + std::to_string(clock_.tickMs()));
    }
    std::vector<std::string> events;

private:
    const VirtualClock& clock_;
};

class HotKeysTest : public ::testing::Test {
protected:
    // Runs the timers through `ms` of virtual time in 10 ms steps.
    void runFor(int64_t ms) {
        // Time moves before the due timers run, so a recorded time is a multiple of 10 ms and a
        // timer is seen at the first step at or after its due time.
        for (int64_t t = 0; t < ms; t += 10) {
            clock_.advanceMs(10);
            dispatcher_.runDue();
        }
    }
    VirtualClock clock_;
    // Declared after the clock and before the keys, because each initializer takes members above
    // it.
    ManualDispatcher dispatcher_{clock_};
    RecordingTarget target_{clock_};
    HotKeyActions keys_{dispatcher_, target_};
};

TEST_F(HotKeysTest, AShortPressPagesFor850Ms) {
    keys_.onHotKey(int(HotKey::keypad0));
    EXPECT_TRUE(keys_.micButtonHeld());
    runFor(2000);
    EXPECT_EQ(target_.events, (std::vector<std::string>{"press@0", "release@850"}));
    EXPECT_FALSE(keys_.micButtonHeld());
}

TEST_F(HotKeysTest, HoldingTheKeyPagesUntil350MsAfterTheLastRepeat) {
    // Auto-repeat every 50 ms for 5 seconds.
    for (int64_t t = 0; t < 5000; t += 50) {
        // The last repeat falls at 4950 ms, and 4950 + 350 = 5300. One press is expected for all
        // 100 calls, so a repeat moves the release and does not press again.
        keys_.onHotKey(int(HotKey::keypad0));
        runFor(50);
    }
    runFor(1000);
    EXPECT_EQ(target_.events, (std::vector<std::string>{"press@0", "release@5300"}));
}

TEST_F(HotKeysTest, OtherKeysActOnce) {
    for (int id = 0; id < kHotKeyCount; ++id) {
        if (id != int(HotKey::keypad0)) keys_.onHotKey(id);
    }
    // The ids just below and just above the valid range add no event.
    keys_.onHotKey(-1);
    keys_.onHotKey(kHotKeyCount);
    EXPECT_EQ(target_.events,
              (std::vector<std::string>{"show@0", "skip@0", "play 1@0", "play 2@0", "play 3@0",
                                        "play 4@0", "play 5@0", "play 6@0", "play 7@0", "play 8@0",
                                        "play 9@0"}));
    EXPECT_FALSE(dispatcher_.timerArmed(kMicReleaseTimer));
}

} // namespace
} // namespace kav
