#pragma once
// "Open Windows Record Mixer": the program named by the setting "mixerprogram", started
// on its own without a shell.
#include <string_view>

namespace kav {

// Blanks separate the program from its arguments; false for an empty line or a program
// that does not start.
bool openRecordMixer(std::string_view commandLine);

} // namespace kav
