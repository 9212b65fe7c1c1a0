// The hardware controls read from a FIFO that speaks the joystick API, polled on a stepped
// dispatcher: the polls come when the test moves the clock.
#include "control/HardwareTrigger.h"

#include "core/Ini.h"
#include "core/ManualDispatcher.h"
#include "core/SettingKeys.h"
#include "tests/core/TempFolder.h"
#include "tests/core/ThreadLog.h"
#include "tests/platform/FakeJoystick.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kav {
namespace {

using test::FakeJoystick;
using test::TempFolder;

class RecordingActions final : public HardwareActions {
public:
    void playHotAnnouncement(char c) override { done += c; }
    void pageOn() override { done += '+'; }
    void pageOff() override { done += '-'; }
    std::string done; // "A" played A, "+" paging on, "-" paging off
};

class HardwareTriggerTest : public ::testing::Test {
protected:
    HardwareTriggerTest() {
        writeKey(settings(), setting::hardware, true);
        writeKey(settings(), setting::hardwareAnd, 0x0F);
        writeKey(settings(), setting::hardwareDevice, device());
    }
    std::string settings() const { return dir_.file("settings.ini"); }
    std::string device() const { return dir_.file("js0"); }
    void start() { trigger_.startHardwarePolling(settings(), log_); }
    // Moves the clock on and runs the polls that come due.
    void advance(int64_t ms) {
        for (int64_t step = 0; step < ms; step += 50) {
            clock_.advanceMs(50);
            dispatcher_.runDue();
        }
    }
    void poll() { advance(HardwareTrigger::kPollMs); }

    TempFolder dir_{"hardware"};
    VirtualClock clock_{1'700'000'000'000};
    ManualDispatcher dispatcher_{clock_};
    RecordingActions actions_;
    test::ThreadLog log_;
    HardwareTrigger trigger_{dispatcher_, actions_};
};

TEST_F(HardwareTriggerTest, EachClosingOfASwitchPlaysItsAnnouncementOnce) {
    FakeJoystick js(device());
    ASSERT_TRUE(js.ok());
    js.button(0, true); // closed at the start: no action
    start();
    advance(HardwareTrigger::kFirstPollMs);
    EXPECT_EQ(actions_.done, "");
    js.button(0, false);
    poll();
    js.button(0, true);
    poll();
    advance(1000); // held
    EXPECT_EQ(actions_.done, "A");
    js.button(0, false);
    poll();
    js.button(0, true);
    js.button(1, true);
    js.button(2, true);
    poll();
    EXPECT_EQ(actions_.done, "AABC");
    // A press and release between two polls is not seen.
    js.button(1, false);
    poll();
    js.button(1, true);
    js.button(1, false);
    poll();
    EXPECT_EQ(actions_.done, "AABC");
}

TEST_F(HardwareTriggerTest, TheEnableAndReverseMasksDecideWhatCountsAsClosed) {
    struct Case {
        int enable, reverse;
        std::string done; // after: release, press, release of button 1
    };
    // Enabled and reversed, a released button reads as closed: control A triggers when
    // the contact opens. A control not enabled never acts; nothing enabled polls in vain.
    const Case cases[] = {{1, 0, "A"}, {1, 1, "AA"}, {2, 0, ""}, {0, 1, ""}, {0x0F, 0x0E, "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "and " << c.enable << " xor " << c.reverse);
        TempFolder dir("hardware-mask");
        const std::string settings = dir.file("settings.ini");
        writeKey(settings, setting::hardware, true);
        writeKey(settings, setting::hardwareAnd, c.enable);
        writeKey(settings, setting::hardwareXor, c.reverse);
        writeKey(settings, setting::hardwareDevice, dir.file("js0"));
        FakeJoystick js(dir.file("js0"));
        js.button(0, true); // held at the start
        actions_.done.clear();
        trigger_.startHardwarePolling(settings, log_);
        advance(HardwareTrigger::kFirstPollMs);
        for (bool pressed : {false, true, false}) {
            js.button(0, pressed);
            poll();
        }
        EXPECT_EQ(actions_.done, c.done);
        EXPECT_TRUE(trigger_.polling());
        trigger_.stopHardwarePolling();
    }
}

TEST_F(HardwareTriggerTest, SwitchDPagesForAsLongAsItIsClosed) {
    FakeJoystick js(device());
    start();
    advance(HardwareTrigger::kFirstPollMs);
    js.button(3, true);
    poll();
    EXPECT_EQ(actions_.done, "+");
    advance(5000);
    EXPECT_EQ(actions_.done, "+");
    js.button(3, false);
    poll();
    EXPECT_EQ(actions_.done, "+-");
}

TEST_F(HardwareTriggerTest, AMissingDeviceIsTriedAgainAndLoggedOnce) {
    start();
    advance(HardwareTrigger::kFirstPollMs + 1000);
    EXPECT_EQ(log_.count("Hardware control: " + device() + " cannot be read"), 1u)
        << testing::PrintToString(log_.lines());
    EXPECT_TRUE(trigger_.polling());
    {
        // When it comes, the switches closed at that moment trigger once.
        FakeJoystick js(device());
        js.button(2, true);
        poll();
        EXPECT_EQ(actions_.done, "C");
        EXPECT_EQ(log_.count("Hardware control: " + device() + " can be read again"), 1u);
        advance(500);
        EXPECT_EQ(actions_.done, "C");
    }
    EXPECT_EQ(log_.lines().size(), 2u);
}

TEST_F(HardwareTriggerTest, WithHardwareOffNothingPolls) {
    writeKey(settings(), setting::hardware, false);
    FakeJoystick js(device());
    start();
    EXPECT_FALSE(trigger_.polling());
    EXPECT_FALSE(dispatcher_.timerArmed(kHardwareTimer));
    js.button(0, true);
    advance(HardwareTrigger::kFirstPollMs + 500);
    EXPECT_EQ(actions_.done, "");
}

} // namespace
} // namespace kav
