// kav-tool report DAY[..DAY] [--instance NAME] [--format text|csv]: the play history of a
// day or a range of days, summarised per announcement.
#include "PlayerSocket.h"
#include "ToolCommand.h"

#include "DateTimeArgument.h"
#include "core/InstancePaths.h"
#include "platform/LocalTime.h"
#include "playback/PlayReport.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace kav::tool {
namespace {

// Collects the play history rows of a span of days and prints one report over all of them.
// runReport parses the arguments, turns the days into noon moments with dayArgument, and steps
// from noon to noon, reading one history file per day into a single row list. Nothing is printed
// until the last day has been read, so a failure on the way leaves standard output empty.
constexpr std::string_view kUsage = "report DAY[..DAY] [--instance NAME] [--format text|csv]";
// A range longer than this is surely a typing error.
constexpr int kMaxDays = 3660;

constexpr std::string_view kHelp =
    "DAY is YYYY-MM-DD; FROM..TO takes every day from FROM to TO. For each announcement\n"
    "heard or missed in those days' play history (Logs/Play History DAY.csv): its plays\n"
    "(one per zone pair it was heard in), the seconds heard, the zone pairs, for exact\n"
    "times the median and the worst offset of the moment it became audible from the\n"
    "moment it was due, and the plays it missed with their reasons. Days without a\n"
    "history count as empty. Exit status: 0 done, 1 a history cannot be read, 2 bad\n"
    "arguments.\n";

// Noon of a calendar day "YYYY-MM-DD", as a moment (noon: a day is a day across DST).
std::optional<Moment> dayArgument(std::string_view text) {
    // The fixed time completes the text to a full date and time, so the general parser also does
    // the checking of the day.
    const auto d = parseDateTimeArgument(std::string(text) + " 12:00:00");
    if (!d) return std::nullopt;
    platform::LocalFields f;
    f.year = d->year;
    f.month = d->month;
    f.day = d->day;
    f.hour = 12;
    return platform::localMoment(f);
}

int runReport(Args args) {
    std::optional<Moment> from, to;
    std::string instance;
    bool csv = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--instance") {
            if (int bad = readInstanceOption(args, i, instance, kUsage)) return bad;
        } else if (args[i] == "--format") {
            // The value must be tested for before ++i below steps onto it; a trailing "--format"
            // ends as bad usage.
            if (i + 1 >= args.size()) return badUsage(kUsage);
            const std::string_view f = args[++i];
            if (f != "text" && f != "csv")
                return badArgument("bad format '" + std::string(f) + "'");
            csv = f == "csv";
        } else if (!from) {
            const std::string_view a = args[i];
            // In "YYYY-MM-DD..YYYY-MM-DD" the dots are at index 10, so the first day is characters
            // 0 to 9 and the second starts at 12. Without dots, find gives npos, substr takes the
            // whole word, and the one day serves as both ends.
            const size_t dots = a.find("..");
            from = dayArgument(a.substr(0, dots));
            to = dots == std::string_view::npos ? from : dayArgument(a.substr(dots + 2));
            // Both ends are known to be set before they are compared. Equal ends are a valid range
            // of one day.
            if (!from || !to || *to < *from)
                return badArgument("bad day or range '" + std::string(a) +
                                   "' (YYYY-MM-DD[..YYYY-MM-DD])");
        } else {
            return badUsage(kUsage);
        }
    }
    if (!from) return badUsage(kUsage);
    InstancePaths paths;
    if (!resolveInstancePaths(instance, dataRoot(), paths))
        return badArgument("bad player name '" + instance + "'");

    std::vector<PlayRow> rows;
    int days = 0;
    // The slack on the upper bound keeps the last day in even if its computed noon falls slightly
    // after *to.
    for (Moment day = *from; day <= *to + 3600; ++days) {
        // Here days is the number of days already handled, so a range of exactly 3660 passes and
        // day 3661 ends the command.
        if (days >= kMaxDays) return badArgument("a range of at most 3660 days");
        const std::string path = playHistoryPath(paths.logsFolder, day);
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            if (in.bad()) return failed("cannot read " + path);
            const std::vector<PlayRow> some = readPlayHistory(text);
            rows.insert(rows.end(), some.begin(), some.end());
        }
        // The next day's noon, whatever the clocks did.
        auto f = platform::localFields(day);
        if (!f) break;
        // On the last of a month this gives a day such as 32, and the step relies on localMoment
        // to carry it into the next month.
        f->day += 1;
        f->hour = 12;
        f->minute = f->second = 0;
        // As in the C library's tm, -1 leaves daylight saving to be worked out for the new day;
        // keeping the old day's flag could shift noon by an hour when the clocks change in
        // between.
        f->isDst = -1;
        const auto next = platform::localMoment(*f);
        // Without a later moment the loop would never end, so it stops here with the rows read so
        // far.
        if (!next || *next <= day) break;
        day = *next;
    }
    const std::vector<AnnouncementReport> report = reportAnnouncements(rows);
    const std::string out = csv ? reportCsv(report) : reportText(report);
    std::fputs(out.c_str(), stdout);
    return 0;
}

const ToolCommandRegistrar registrar{{
    "report",
    "report DAY[..DAY] [--instance NAME] [--format text|csv]\n"
    "    the play history of a day or days, per announcement",
    runReport,
    kHelp,
}};

} // namespace
} // namespace kav::tool
