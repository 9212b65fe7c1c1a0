/*
 * Loads and saves a window's rectangle and maximised flag in the registry and fits a rectangle to
 * the desktop. Reading checks the values against no screen; clampToDesktop is the separate step
 * for that.
 */
#include "control/WindowPlacement.h"

#include "platform/DataFolders.h"

#include <algorithm>
#include <string>

namespace kav {

WindowPlacement readWindowPlacement(const RegistryBranch& b, std::string_view section) {
    WindowPlacement p;
    // Each default of the struct serves as the fallback, so an empty section gives 950 by 500 at
    // 160, 80.
    p.x = regGetInt(b, section, "X", p.x);
    p.y = regGetInt(b, section, "Y", p.y);
    p.width = regGetInt(b, section, "Width", p.width);
    p.height = regGetInt(b, section, "Height", p.height);
    const std::string m = regGetString(b, section, "Maximized", "0");
    p.maximized = !m.empty() && m != "0";
    return p;
}

void writeWindowPlacement(const RegistryBranch& b, std::string_view section,
                          const WindowPlacement& p, bool minimized, const ScreenArea& desktop) {
    if (p.maximized) {
        regSetString(b, section, "Maximized", "1");
        // The stored rectangle stays as it was, so the size from before maximising is kept.
        return;
    }
    if (minimized) return;
    regSetString(b, section, "Maximized", "0");
    int height = p.height;
    // With y 700, height 500 and a desktop of 1080 from 0, the bottom of 1200 is cut back to a
    // height of 380.
    if (desktop.height > 0 && p.y + height > desktop.y + desktop.height)
        height = std::max(1, desktop.y + desktop.height - p.y);
    regSetInt(b, section, "X", p.x);
    regSetInt(b, section, "Y", p.y);
    regSetInt(b, section, "Width", p.width);
    regSetInt(b, section, "Height", height);
}

WindowPlacement clampToDesktop(WindowPlacement p, const ScreenArea& d) {
    if (d.width <= 0 || d.height <= 0) return p;
    p.width = std::clamp(p.width, 200, d.width);
    p.height = std::clamp(p.height, 150, d.height);
    // The position comes after the size: with the width already cut to the desktop, the upper
    // bound cannot fall below d.x.
    p.x = std::clamp(p.x, d.x, d.x + d.width - p.width);
    p.y = std::clamp(p.y, d.y, d.y + d.height - p.height);
    return p;
}

RegistryBranch windowBranch(std::string_view instanceName) {
    return userBranch(platform::userConfigHome(), instanceName);
}

} // namespace kav
