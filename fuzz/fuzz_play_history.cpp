// The reader of a play history file, on any bytes: every row it reads is written back the
// same and read again, and the report over them is made.
#include "playback/PlayHistory.h"
#include "playback/PlayReport.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<PlayRow> rows = readPlayHistory(text);
    for (const PlayRow& r : rows) {
        const auto again = readPlayHistory(playRowLine(r) + "\n");
        if (again.size() != 1 || playRowLine(again[0]) != playRowLine(r)) std::abort();
    }
    (void)reportText(reportAnnouncements(rows));
    return 0;
}
