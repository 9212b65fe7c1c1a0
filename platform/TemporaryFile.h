#pragma once
// A new, empty file of a unique name in a folder (mkstemps), for work files such as a
// synthesised recording: two processes never get the same name.
#include <optional>
#include <string>
#include <string_view>

namespace kav::platform {

// "<folder>/<prefix>XXXXXX<suffix>", created with mode 0600; nothing when it cannot be made.
std::optional<std::string> makeTemporaryFile(std::string_view folder, std::string_view prefix,
                                             std::string_view suffix);

} // namespace kav::platform
