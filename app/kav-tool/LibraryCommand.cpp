// kav-tool valid RECORD "YYYY-MM-DD HH:MM:SS" and kav-tool scan FOLDER.
#include "DateTimeArgument.h"
#include "ToolCommand.h"

#include "core/Clock.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "platform/LocalTime.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace kav::tool {
namespace {

constexpr std::string_view kValidUsage = "valid RECORD \"YYYY-MM-DD HH:MM:SS\"";
// Records are a few hundred bytes; a file far larger is not one.
constexpr std::uintmax_t kLargestRecordBytes = 1 << 20;

// The error_code form does not throw; a path that cannot be examined counts as no file.
bool isRegularFile(std::string_view path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// INI text as the record reader sees it: every line blank, a "[section]", a ";" comment
// or a "key=value" line, and no zero byte. Any other file would read as all defaults and
// so seem valid at every moment.
bool isIniText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos) {
            line.remove_prefix(first);
            if (line.front() != '[' && line.front() != ';' &&
                line.find('=') == std::string_view::npos)
                return false;
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return true;
}

// An item record: a "<name>.raf" file of INI text.
std::optional<std::string> notARecord(std::string_view path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (!isRecordFileName(name)) return "not an item record (the name does not end in .raf): ";
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), ec);
    if (ec) return "cannot read ";
    if (size > kLargestRecordBytes) return "not an item record (far too large): ";
    std::ifstream in{std::string(path), std::ios::binary};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return "cannot read ";
    if (!isIniText(text)) return "not an item record (not INI text): ";
    return std::nullopt;
}

int runValid(Args args) {
    if (args.size() != 2) return badUsage(kValidUsage);
    if (!isRegularFile(args[0])) return badArgument("no record at " + std::string(args[0]));
    if (std::optional<std::string> why = notARecord(args[0]))
        return badArgument(*why + std::string(args[0]));
    const std::optional<DateTimeArgument> a = parseDateTimeArgument(args[1]);
    std::optional<Moment> when;
    if (a) {
        platform::LocalFields f;
        f.year = a->year;
        f.month = a->month;
        f.day = a->day;
        f.hour = a->hour;
        f.minute = a->minute;
        f.second = a->second;
        when = platform::localMoment(f);
    }
    if (!when)
        return badArgument("bad time '" + std::string(args[1]) +
                           "' (expected a real local \"YYYY-MM-DD HH:MM:SS\")");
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
    if (args.size() != 1) return badUsage("scan FOLDER");
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(args[0]), ec))
        return badArgument("no folder at " + std::string(args[0]));
    bool announcements = isAnnouncementsFolder(args[0]);
    Moment now = realClock().now();
    for (const std::string& record : LibraryScan(args[0])) {
        int order = announcements ? annOrder(record) : musicOrder(record);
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
