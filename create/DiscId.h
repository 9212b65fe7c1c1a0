#pragma once
// The disc id of the CDDB protocol and the query line built from it.
#include "create/CdToc.h"

#include <cstdint>
#include <string>

namespace kav {

// ((sum of the decimal digits of each track's start second, mod 255) << 24) | (playing
// seconds << 8) | track count.
uint32_t cddbDiscId(const CdToc& toc);
// "%08x".
std::string discIdText(uint32_t id);
// "cddb query <id> <n> <offset> ... <seconds + 2>", offsets being LBA + 150, no line feed.
std::string cddbQueryLine(const CdToc& toc);

} // namespace kav
