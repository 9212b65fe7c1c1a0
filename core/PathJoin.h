#pragma once
// Paths as the data formats hold them: at most 259 characters (260-byte fields with their
// terminator). Longer results are cut.
#include <string>
#include <string_view>

namespace kav {

inline constexpr size_t kMaxPathChars = 259;

// Joins two parts with one "/" unless the first is empty or already ends in "/" or "\";
// the result is cut at 259 characters.
std::string joinPath(std::string_view first, std::string_view second);

// The path cut at 259 characters.
std::string cutPath(std::string_view path);

} // namespace kav
