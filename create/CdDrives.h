#pragma once
// Which CD drives there are: the setting "cddrives" lists them (";" between paths), or,
// when it is empty, every /dev/sr0 to /dev/sr7 that exists. At most 8 are used.
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr size_t kMaxCdDrives = 8;

std::vector<std::string> cdDrivePaths(std::string_view setting);
// The combo text of a drive: its file name and " Drive" ("sr0 Drive").
std::string cdDriveName(std::string_view path);

} // namespace kav
