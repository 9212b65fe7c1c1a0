/*
 * Derives the disc id and the query line from the toc's sector addresses. Both take the playing
 * time from playingSeconds, so they cannot disagree.
 */
#include "create/DiscId.h"

#include <cstdio>

namespace kav {
namespace {

int digitSum(int64_t n) {
    int sum = 0;
    for (n = n < 0 ? -n : n; n > 0; n /= 10) sum += int(n % 10);
    return sum;
}

// A second of CD audio is 75 sectors. The track test comes first because front() and back() need a
// filled list.
int64_t playingSeconds(const CdToc& toc) {
    return toc.tracks() < 1 ? 0 : (int64_t(toc.lba.back()) - toc.lba.front()) / 75;
}

} // namespace

uint32_t cddbDiscId(const CdToc& toc) {
    int64_t sum = 0;
    // LBA 15000 starts at second (15000 + 150) / 75 = 202 and adds 2 + 0 + 2 = 4.
    for (int i = 0; i < toc.tracks(); ++i) sum += digitSum((int64_t(toc.lba[size_t(i)]) + 150) / 75);
    return uint32_t(sum % 255) << 24 | (uint32_t(playingSeconds(toc)) & 0xFFFF) << 8 |
           uint32_t(toc.tracks() & 0xFF);
}

std::string discIdText(uint32_t id) {
    char text[12];
    std::snprintf(text, sizeof text, "%08x", id);
    return text;
}

std::string cddbQueryLine(const CdToc& toc) {
    std::string line = "cddb query " + discIdText(cddbDiscId(toc)) + " " +
                       std::to_string(toc.tracks()) + " ";
    for (int i = 0; i < toc.tracks(); ++i)
        line += std::to_string(int64_t(toc.lba[size_t(i)]) + 150) + " ";
    // The 2 seconds match the 150 sectors added to each offset.
    line += std::to_string(playingSeconds(toc) + 2);
    return line;
}

} // namespace kav
