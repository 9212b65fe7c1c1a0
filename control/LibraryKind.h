#pragma once
// The two libraries an item-list window shows.
#include <cstdint>

namespace kav {

enum class LibraryKind : uint8_t { announcements, music };

} // namespace kav
