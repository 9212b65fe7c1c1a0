#include "platform/JoystickButtons.h"

#include "tests/core/TempFolder.h"
#include "tests/platform/FakeJoystick.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace kav::platform {
namespace {

using test::FakeJoystick;
using test::TempFolder;

TEST(JoystickButtons, FollowsTheButtonEventsOfTheDevice) {
    TempFolder dir("js");
    const std::string path = dir.file("js0");
    JoystickButtons buttons(path);
    EXPECT_EQ(buttons.read(), std::nullopt); // not there yet
    EXPECT_EQ(buttons.lastError(), ENOENT);

    FakeJoystick js(path);
    ASSERT_TRUE(js.ok());
    EXPECT_EQ(buttons.read(), uint8_t(0));
    // The state records an opened device sends first, then presses and releases; axes
    // and buttons past the eighth do not count.
    js.send(JS_EVENT_BUTTON | JS_EVENT_INIT, 2, 1);
    js.send(JS_EVENT_AXIS, 0, 1);
    js.send(JS_EVENT_BUTTON, 9, 1);
    EXPECT_EQ(buttons.read(), uint8_t(0b100));
    js.send(JS_EVENT_BUTTON, 0, 1);
    js.send(JS_EVENT_BUTTON, 2, 0);
    EXPECT_EQ(buttons.read(), uint8_t(0b001));
    EXPECT_EQ(buttons.read(), uint8_t(0b001)); // nothing new: the state stands

    // A record split between two reads counts once it is whole.
    const js_event press{0, 1, JS_EVENT_BUTTON, 3};
    ASSERT_TRUE(js.write(&press, 3));
    EXPECT_EQ(buttons.read(), uint8_t(0b001));
    ASSERT_TRUE(js.write(reinterpret_cast<const char*>(&press) + 3, sizeof press - 3));
    EXPECT_EQ(buttons.read(), uint8_t(0b1001));
}

TEST(JoystickButtons, ADeviceThatVanishesReadsAsMissing) {
    // A terminal pair stands in for a device that can be unplugged: once its other end
    // closes, reads fail (EIO) as an unplugged joystick's do (ENODEV).
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);
    {
        const int raw = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t{};
        ::tcgetattr(raw, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(raw, TCSANOW, &t);
        ::close(raw);
    }
    JoystickButtons buttons(slave);
    EXPECT_EQ(buttons.read(), uint8_t(0));
    const js_event press{0, 1, JS_EVENT_BUTTON, 1};
    ASSERT_EQ(::write(master, &press, sizeof press), ssize_t(sizeof press));
    bool pressed = false;
    for (int i = 0; i < 1000 && !pressed; ++i) {
        pressed = buttons.read() == uint8_t(0b10);
        if (!pressed) ::usleep(1000);
    }
    EXPECT_TRUE(pressed);
    ::close(master);
    EXPECT_EQ(buttons.read(), std::nullopt);
    EXPECT_FALSE(buttons.isOpen());
    EXPECT_NE(buttons.lastError(), 0);
    EXPECT_EQ(buttons.read(), std::nullopt); // tried again, still gone
}

} // namespace
} // namespace kav::platform
