#pragma once
// Where the program's HTML help lies: "help/kav.html" beside the program, then in
// "../share/kav/help" from it, then in the source tree it was built from.
#include <string>
#include <string_view>

namespace kav {

// The first of those that exists; "" when none does.
std::string helpFilePath(std::string_view programFolder);

} // namespace kav
