// Where the library windows were left, in the user's registry branch.
#include "control/WindowPlacement.h"

#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

// Stores window placements in a registry file of a temporary folder and reads them back, first
// without any stored values to see the defaults. Writing fits the window to the desktop, and
// clampToDesktop() does so by other rules.
TEST(WindowPlacement, DefaultsWritesAndTheDesktopLimits) {
    test::TempFolder temp("placement");
    const RegistryBranch b{temp.file("KAV.ini"), false};
    const WindowPlacement d = readWindowPlacement(b, "AnnWindow");
    EXPECT_EQ(d.x, 160);
    EXPECT_EQ(d.y, 80);
    EXPECT_EQ(d.width, 950);
    EXPECT_EQ(d.height, 500);
    EXPECT_FALSE(d.maximized);

    const ScreenArea desktop{0, 0, 1280, 800};
    // 500 + 600 reaches below 800, so the height is cut to 300 and the position stays.
    writeWindowPlacement(b, "AnnWindow", {100, 500, 900, 600, false}, false, desktop);
    WindowPlacement p = readWindowPlacement(b, "AnnWindow");
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.height, 300); // the bottom kept within the desktop
    EXPECT_EQ(regGetString(b, "AnnWindow", "Maximized", ""), "0");

    // Minimised: nothing written; maximised: only the flag.
    writeWindowPlacement(b, "AnnWindow", {1, 1, 300, 300, false}, true, desktop);
    EXPECT_EQ(readWindowPlacement(b, "AnnWindow").x, 100);
    writeWindowPlacement(b, "AnnWindow", {1, 1, 300, 300, true}, false, desktop);
    p = readWindowPlacement(b, "AnnWindow");
    EXPECT_TRUE(p.maximized);
    // The old position survives, so the window can return to it when it is no longer maximised.
    EXPECT_EQ(p.x, 100);
    EXPECT_FALSE(readWindowPlacement(b, "MusicWindow").maximized);

    // Here the window is moved before it is cut: 700 + 500 is too low, so y becomes 800 - 500 =
    // 300 with the height kept. Only the width of 2000, more than the desktop has, shrinks.
    const WindowPlacement c = clampToDesktop({-50, 700, 2000, 500, false}, desktop);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.width, 1280);
    EXPECT_EQ(c.y, 300);
}

} // namespace
} // namespace kav
