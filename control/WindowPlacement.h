#pragma once
// Where a library window was left: its rectangle and whether it was maximised, kept in the
// instance's per-user registry branch under the window's section ("AnnWindow",
// "MusicWindow") as decimal text.
#include "core/Registry.h"

#include <string_view>

namespace kav {

struct WindowPlacement {
    int x = 160, y = 80, width = 950, height = 500;
    bool maximized = false;
};
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

WindowPlacement readWindowPlacement(const RegistryBranch& branch, std::string_view section);
// Maximised: only "Maximized" = "1"; minimised: nothing; otherwise "Maximized" = "0" and
// the rectangle, its bottom kept within the desktop.
void writeWindowPlacement(const RegistryBranch& branch, std::string_view section,
                          const WindowPlacement& placement, bool minimized,
                          const ScreenArea& desktop);
// The rectangle moved (and shrunk when needed) to lie within the desktop.
WindowPlacement clampToDesktop(WindowPlacement p, const ScreenArea& desktop);

// The per-user branch of an instance.
RegistryBranch windowBranch(std::string_view instanceName);

} // namespace kav
