// kav-sim: a day of the player in seconds. It runs the player's controller, engine,
// scheduler and output players on a virtual clock with virtual sound devices and writes
// the instance's real logs with virtual time stamps.
#include "control/SimulatedPlayer.h"
#include "platform/AtomicFile.h"
#include "platform/LocalTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

#ifndef KAV_VERSION
#define KAV_VERSION "0"
#endif

constexpr const char* kUsage =
    "usage: kav-sim --data-root DIR [--instance NAME] --start \"YYYY-MM-DD HH:MM:SS\"\n"
    "               --duration SECONDS [--render DIR] [-- PLAYER ARGUMENTS]\n"
    "       kav-sim --help | --version\n"
    "  DIR is the data root (the default player's data folder); it must exist. The\n"
    "  arguments after -- are the simulated player's own command line, e.g.\n"
    "  -- -load list.bpl -stop.\n";

// Returns the exit code so that main can write "return usage(...)". A null problem leaves out the
// first line and prints the usage text alone.
int usage(const char* problem) {
    if (problem) std::fprintf(stderr, "kav-sim: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Local time "YYYY-MM-DD HH:MM:SS" as ms since 1970.
std::optional<int64_t> parseStart(const std::string& text) {
    kav::platform::LocalFields f;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &f.year, &f.month, &f.day, &f.hour,
                    &f.minute, &f.second, &tail) != 6)
        return std::nullopt;
    // A real calendar day: mktime would quietly make 30 February into 2 March.
    const std::chrono::year_month_day day{std::chrono::year(f.year),
                                          std::chrono::month(unsigned(std::max(f.month, 0))),
                                          std::chrono::day(unsigned(std::max(f.day, 0)))};
    if (!day.ok() || f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 ||
        f.second > 59)
        return std::nullopt;
    const std::optional<int64_t> moment = kav::platform::localMoment(f);
    if (!moment) return std::nullopt;
    return *moment * 1000;
}

// Whole text or nothing: strtoll stops at the first character it cannot use, so "90s" leaves end
// at the "s" and is refused. Zero is accepted, negative numbers are not.
std::optional<int64_t> parseSeconds(const std::string& text) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0) return std::nullopt;
    return v;
}

} // namespace

int main(int argc, char** argv) {
    kav::SimulationOptions options;
    std::optional<int64_t> start;
    std::optional<int64_t> duration;
    std::vector<std::string> playerArgs{"kav"};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--") {
            for (++i; i < argc; ++i) playerArgs.emplace_back(argv[i]);
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::puts("kav-sim " KAV_VERSION);
            return 0;
        } else if (a == "--data-root" || a == "--instance" || a == "--start" || a == "--duration" ||
                   a == "--render") {
            const std::optional<std::string> v = value();
            if (!v) return usage((a + " needs a value").c_str());
            if (a == "--data-root")
                options.dataRoot = *v;
            else if (a == "--instance")
                options.instanceName = *v;
            else if (a == "--render")
                options.renderFolder = *v;
            else if (a == "--start") {
                start = parseStart(*v);
                if (!start) return usage("--start wants \"YYYY-MM-DD HH:MM:SS\" (local time)");
            } else {
                duration = parseSeconds(*v);
                if (!duration) return usage("--duration wants whole seconds");
            }
        } else {
            return usage(("unknown argument " + a).c_str());
        }
    }
    if (options.dataRoot.empty()) return usage("--data-root is required");
    // The data root is the library and settings the run is about: a mistyped one must not
    // quietly become a new, empty player.
    std::error_code ec;
    if (!std::filesystem::is_directory(options.dataRoot, ec)) {
        std::fprintf(stderr, "kav-sim: no data root at %s (make it, or name an existing one)\n",
                     options.dataRoot.c_str());
        return 2;
    }
    if (!start) return usage("--start is required");
    if (!duration) return usage("--duration is required");
    options.startMs = *start;
    // The instance is chosen as "kav -x NAME ..." would choose it.
    if (!options.instanceName.empty())
        playerArgs.insert(playerArgs.begin() + 1, {"-x", options.instanceName});

    const auto wallStart = std::chrono::steady_clock::now();
    int64_t simulatedMs = 0;
    // A simulated day writes records and settings hundreds of times: each write stays
    // atomic, and the whole run reaches the disk once at the end instead of write by write.
    kav::platform::setFlushBeforeRename(false);
    {
        kav::SimulatedPlayer player(options);
        player.start(playerArgs);
        player.runFor(*duration * 1000);
        simulatedMs = player.elapsedMs();
        player.finish();
    }
    kav::platform::syncFileSystemOf(options.dataRoot);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("simulated %lld s in %.2f s\n", static_cast<long long>(simulatedMs / 1000), wall);
    return 0;
}
