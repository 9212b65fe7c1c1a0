// The .bpl reader and the date and millisecond-time readers of item records on any bytes.
#include "core/ItemDate.h"
#include "playback/PlaylistFile.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A zone with daylight saving, so the local-time paths run through its gaps.
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    auto bytes = std::as_bytes(std::span(data, size));
    std::vector<PlaylistEntry> entries = parseBpl(bytes);
    if (entries.size() != size / kBplRecordBytes) std::abort();
    for (const PlaylistEntry& e : entries) {
        if (e.pathText().size() > 259) std::abort();
        // What is written reads back the same.
        std::array<std::byte, kBplRecordBytes> out;
        encodeBplRecord(e, out);
        if (!(decodeBplRecord(out) == e)) std::abort();
        (void)e.displayName();
    }

    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto date = parseItemDate(text)) {
        std::string written = formatItemDate(*date);
        (void)parseItemDate(written);
        (void)toYearly(*date);
    }
    if (auto ms = parseItemMs(text)) {
        if (parseItemMs(formatItemMs(*ms)) != ms) std::abort();
    }
    return 0;
}
