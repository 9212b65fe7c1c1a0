// kav-tool daypart FILE "YYYY-MM-DD HH:MM:SS": the daypart volume in force at a local date
// and time, and the seconds until the plan next changes (at most 300).
#include "DateTimeArgument.h"
#include "ToolCommand.h"

#include "schedule/Dayparts.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace kav::tool {
namespace {

constexpr std::string_view kUsage = "daypart FILE \"YYYY-MM-DD HH:MM:SS\"";

int runDaypart(Args args) {
    if (args.size() != 2) return badUsage(kUsage);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(args[0]), ec))
        return badArgument("no settings file at " + std::string(args[0]));
    const std::optional<DateTimeArgument> when = parseDateTimeArgument(args[1]);
    if (!when)
        return badArgument("bad time '" + std::string(args[1]) +
                           "' (expected \"YYYY-MM-DD HH:MM:SS\")");
    const DaypartReading r = readDaypartVolume(
        args[0], when->hour * 3600 + when->minute * 60 + when->second, 1 << when->weekday);
    std::printf("%d\t%d\n", r.volume, int(r.untilNext));
    return 0;
}

const ToolCommandRegistrar registrar{{
    "daypart",
    "daypart FILE \"YYYY-MM-DD HH:MM:SS\"   volume in force (dB) and seconds to the next change",
    runDaypart,
}};

} // namespace
} // namespace kav::tool
