#pragma once
// The decibel value shared by settings, item records and the signal chain. On its own so
// that sample code can name gains without pulling in INI access.

namespace kav {

// Whole decibels, -127 (silence) .. 127.
using Db = int;
inline constexpr Db kDbSilence = -127;

} // namespace kav
