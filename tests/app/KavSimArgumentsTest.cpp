// kav-sim's command line: --help and --version, and the data root and start it refuses.
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

namespace kav {
namespace {

namespace fs = std::filesystem;

// A status of -1 means the shell did not exit normally, so it can match neither the 0 nor the 2
// the tests expect.
struct SimRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Single quotes keep the shell from expanding anything in the word. A quote inside closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The folder must exist beforehand, because the shell opens both redirects there before the
// program starts. Each run overwrites the two files, so their text is copied into the result.
SimRun runSim(const fs::path& work, const std::vector<std::string>& args) {
    std::string cmd = "TZ=UTC0 " + quoted(KAV_BINARY_DIR "/app/kav-sim");
    for (const std::string& a : args) cmd += " " + quoted(a);
    cmd += " >" + quoted((work / "out.txt").string()) + " 2>" + quoted((work / "err.txt").string());
    const int raw = std::system(cmd.c_str());
    SimRun r;
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = test::readText((work / "out.txt").string());
    r.err = test::readText((work / "err.txt").string());
    return r;
}

TEST(KavSimArguments, HelpAndVersion) {
    test::TempFolder work("kav-sim-args");
    const SimRun version = runSim(work.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("kav-sim [0-9]+(\\.[0-9]+)*\n")))
        << version.out;
    const SimRun help = runSim(work.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("usage: kav-sim --data-root DIR")) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST(KavSimArguments, RefusesAMissingDataRootAndDaysThatDoNotExist) {
    test::TempFolder work("kav-sim-args");
    // Two levels are missing, so the later check on "typo" also catches a run that made only the
    // parent.
    const fs::path missing = work.path() / "typo" / "KAV";
    const SimRun r = runSim(work.path(), {"--data-root", missing.string(), "--start",
                                          "2026-03-02 10:00:00", "--duration", "5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("kav-sim: no data root at " + missing.string())) << r.err;
    EXPECT_FALSE(fs::exists(work.path() / "typo"));

    const fs::path root = work.path() / "KAV";
    fs::create_directories(root);
    // Well-formed text, but no such days: February has 28 days in 2025 and 2026, and April has 30.
    for (const char* start :
         {"2026-02-30 10:00:00", "2025-02-29 00:00:00", "2026-04-31 08:00:00"}) {
        const SimRun bad = runSim(
            work.path(), {"--data-root", root.string(), "--start", start, "--duration", "5"});
        EXPECT_EQ(bad.status, 2) << start;
        EXPECT_TRUE(bad.err.starts_with("kav-sim: --start wants")) << bad.err;
    }
    // This has to precede the accepted run, which writes Logs into the same root.
    EXPECT_FALSE(fs::exists(root / "Logs"));
    // An existing root runs, on a leap day too.
    const SimRun ok = runSim(work.path(), {"--data-root", root.string(), "--start",
                                           "2028-02-29 10:00:00", "--duration", "5"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(fs::exists(root / "Logs" / "System Log 2028-02-29.txt"));
}

} // namespace
} // namespace kav
