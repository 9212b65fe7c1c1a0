// kav-tool valid RECORD "YYYY-MM-DD HH:MM:SS" and kav-tool scan FOLDER.
#include "ToolCommand.h"

#include "core/Clock.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "platform/LocalTime.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace kav::tool {
namespace {

// Exactly "YYYY-MM-DD HH:MM:SS", read as local time.
std::optional<Moment> parseLocalMoment(std::string_view text) {
    // The length test comes first because the others index fixed places. With the separators
    // settled, each number has a known place and width.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    // Gives -1 for any character that is not a digit, which the range check below then refuses.
    // Four digits at most are read, so v cannot overflow.
    auto number = [&](size_t at, size_t len) -> int {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    platform::LocalFields f;
    f.year = number(0, 4);
    f.month = number(5, 2);
    f.day = number(8, 2);
    f.hour = number(11, 2);
    f.minute = number(14, 2);
    f.second = number(17, 2);
    // The year needs only the test for -1. Day 31 passes in every month, as the date as a whole is
    // judged by localMoment.
    if (f.year < 0 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour < 0 ||
        f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
        return std::nullopt;
    return platform::localMoment(f);
}

// The error_code form does not throw; a path that cannot be examined counts as no file.
bool isRegularFile(std::string_view path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// The verdict is the printed word. Both "valid" and "invalid" exit with 0, so a script has to read
// the output.
int runValid(Args args) {
    if (args.size() != 2) return badArgument("valid needs RECORD and \"YYYY-MM-DD HH:MM:SS\"");
    if (!isRegularFile(args[0])) return badArgument("no record at " + std::string(args[0]));
    std::optional<Moment> when = parseLocalMoment(args[1]);
    if (!when)
        return badArgument("bad time '" + std::string(args[1]) +
                           "' (expected \"YYYY-MM-DD HH:MM:SS\")");
    std::puts(isItemValidNow(args[0], *when) ? "valid" : "invalid");
    return 0;
}

// The order of announcements lies in section ann, that of music tracks in section music.
bool isAnnouncementsFolder(std::string_view folder) {
    // A path that ends in a slash has an empty filename, so the name is taken from its parent
    // path: "lib/Announcements/" gives "Announcements". The comparison is case-sensitive, and
    // every other name is treated as music.
    std::filesystem::path p(folder);
    std::string name = p.filename().string();
    if (name.empty()) name = p.parent_path().filename().string(); // "Announcements/"
    return name == "Announcements";
}

int runScan(Args args) {
    if (args.size() != 1) return badArgument("scan needs FOLDER");
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(args[0]), ec))
        return badArgument("no folder at " + std::string(args[0]));
    // Decided once from the folder's name, not from the records, so it holds for the whole
    // listing.
    bool announcements = isAnnouncementsFolder(args[0]);
    // Taken once before the loop, so that all records are judged at the same moment however long
    // the scan lasts.
    Moment now = realClock().now();
    for (const std::string& record : LibraryScan(args[0])) {
        int order = announcements ? annOrder(record) : musicOrder(record);
        // The name, the order number and the validity are separated by tabs. A folder without
        // records prints nothing and still exits with 0.
        std::printf("%s\t%d\t%s\n", itemDisplayName(record).c_str(), order,
                    isItemValidNow(record, now) ? "valid" : "invalid");
    }
    return 0;
}

const ToolCommandRegistrar validCommand({"valid",
                                         "valid RECORD \"YYYY-MM-DD HH:MM:SS\"   is the item "
                                         "valid at that local time",
                                         runValid});
const ToolCommandRegistrar scanCommand(
    {"scan", "scan FOLDER   records in file-system order: name, order, valid now", runScan});

} // namespace
} // namespace kav::tool
