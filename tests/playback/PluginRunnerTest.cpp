// The plug-in runner on real threads, the real clock and real programs: marker programs
// leave a file when they run.
#include "playback/PluginRunner.h"

#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"
#include "tests/core/ThreadLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::eventually;
using test::TempFolder;
using test::ThreadLog;

class PluginRunnerTest : public ::testing::Test {
protected:
    // A short delay where the delay is not what a test is about.
    static constexpr int64_t kShortDelayMs = 100;

    std::unique_ptr<PluginRunner> runner(int64_t delayMs = kShortDelayMs) {
        return std::make_unique<PluginRunner>(flags_, log_, dir_.file("settings.ini"), delayMs);
    }
    // An announcement record, made here or from the supplier.
    std::string record(const std::string& name, bool madeHere) {
        const std::string r = dir_.file(name + ".raf");
        setAnnUser(r, madeHere);
        return r;
    }
    // "--EXEC" text whose program leaves `marker` (after `seconds` of sleep).
    std::string touching(const std::string& marker, bool wait = false, double seconds = 0) {
        return std::string("--EXEC") + (wait ? " W" : "") + "\r\n/bin/sh -c \"sleep " +
               std::to_string(seconds) + "; touch " + marker + "\"";
    }
    bool exists(const std::string& file) const { return fs::exists(file); }

    TempFolder dir_{"plugins"};
    EngineFlags flags_;
    ThreadLog log_;
    const std::string here_ = record("Sale", true);
};

TEST_F(PluginRunnerTest, TheProgramStartsFiveSecondsAndEightTenthsAfterTheAnnouncement) {
    auto plugins = runner(PluginRunner::kDelayMs);
    const std::string marker = dir_.file("ran");
    const auto started = std::chrono::steady_clock::now();
    plugins->runScriptPlugin("--EXEC\r\ntouch " + marker, here_);
    EXPECT_FALSE(flags_.externalProgramRunning); // no wait option
    ASSERT_TRUE(eventually([&] { return exists(marker); }, 10s));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(seconds, 5.3);
    EXPECT_LE(seconds, 6.3);
}

TEST_F(PluginRunnerTest, TheWaitOptionHoldsTheNextItemUntilTheProgramHasEnded) {
    auto plugins = runner();
    const std::string marker = dir_.file("done");
    plugins->runScriptPlugin(touching(marker, true, 0.5), here_);
    // Set before the call returns: the engine's next step already sees it.
    EXPECT_TRUE(flags_.externalProgramRunning);
    ASSERT_TRUE(eventually([&] { return !flags_.externalProgramRunning; }));
    EXPECT_TRUE(exists(marker)); // cleared only once the program was done
}

TEST_F(PluginRunnerTest, ANewerCommandReplacesOneStillWaitingForItsStart) {
    auto plugins = runner(300);
    plugins->runScriptPlugin(touching(dir_.file("first"), true), here_);
    plugins->runScriptPlugin(touching(dir_.file("second")), here_);
    ASSERT_TRUE(eventually([&] { return exists(dir_.file("second")); }));
    std::this_thread::sleep_for(500ms); // the first would have run by now
    EXPECT_FALSE(exists(dir_.file("first")));
    EXPECT_FALSE(flags_.externalProgramRunning); // the replaced one held nothing
}

TEST_F(PluginRunnerTest, ASupplierItemRunsOnlyProgramsOnTheAllowList) {
    auto plugins = runner();
    const std::string supplier = record("Promo", false);
    const std::string refused = "--EXEC W\r\n/bin/touch " + dir_.file("refused");
    plugins->runScriptPlugin(refused, supplier);
    plugins->runScriptPlugin(refused, supplier);
    EXPECT_FALSE(flags_.externalProgramRunning); // a refused line holds nothing
    // A later command of an item made here runs; by then the refusals are logged.
    plugins->runScriptPlugin("--EXEC\r\n/bin/touch " + dir_.file("mine"), here_);
    ASSERT_TRUE(eventually([&] { return exists(dir_.file("mine")); }));
    EXPECT_FALSE(exists(dir_.file("refused")));
    const auto lines = log_.lines();
    ASSERT_EQ(lines.size(), 1u); // logged once
    EXPECT_EQ(lines[0], "Plugin not allowed for supplier announcement \"Promo\": /bin/touch " +
                            dir_.file("refused"));

    // Listed, the same program runs for the supplier's item; the list names programs as
    // the command line writes them, so another spelling stays refused.
    writeKey(dir_.file("settings.ini"), setting::pluginAllow, "/usr/bin/true;/bin/touch");
    plugins->runScriptPlugin("--EXEC\r\n/bin/touch " + dir_.file("allowed"), supplier);
    ASSERT_TRUE(eventually([&] { return exists(dir_.file("allowed")); }));
    EXPECT_TRUE(PluginRunner::allowedProgram("/bin/touch", "/bin/touch x"));
    EXPECT_FALSE(PluginRunner::allowedProgram("/bin/touch", "touch x"));
    EXPECT_FALSE(PluginRunner::allowedProgram("/bin/touch", "/bin/touchy"));
    EXPECT_FALSE(PluginRunner::allowedProgram(";", ""));
    EXPECT_TRUE(PluginRunner::allowedProgram(";/opt/my tool", "\"/opt/my tool\" -x"));
}

TEST_F(PluginRunnerTest, AProgramThatCannotStartIsLoggedAndHoldsNothing) {
    auto plugins = runner();
    plugins->runScriptPlugin("--EXEC W\r\n/no/such/plugin --flag", here_);
    EXPECT_TRUE(flags_.externalProgramRunning);
    ASSERT_TRUE(eventually([&] { return !flags_.externalProgramRunning; }));
    EXPECT_EQ(log_.lines(),
              std::vector<std::string>{"Unable to run plugin: /no/such/plugin --flag"});
}

TEST_F(PluginRunnerTest, ProgramsStillRunningAreKilledWhenTheRunnerEnds) {
    auto plugins = runner();
    // One waited for and one not: each writes its process id, then sleeps.
    for (const char* name : {"waited", "free"}) {
        const std::string pidFile = dir_.file(name);
        const bool wait = std::string(name) == "waited";
        plugins->runScriptPlugin(std::string("--EXEC") + (wait ? " W" : "") +
                                     "\r\n/bin/sh -c \"echo $$ > " + pidFile + "; exec sleep 60\"",
                                 here_);
        ASSERT_TRUE(eventually([&] { return fs::exists(pidFile) && fs::file_size(pidFile) > 0; }));
        // The next command is given only once this one runs, or it would replace it.
    }
    std::vector<pid_t> pids;
    for (const char* name : {"waited", "free"})
        pids.push_back(pid_t(std::stoi(test::readText(dir_.file(name)))));
    for (pid_t pid : pids) EXPECT_EQ(::kill(pid, 0), 0);

    plugins.reset();
    for (pid_t pid : pids) EXPECT_NE(::kill(pid, 0), 0) << pid; // ended and collected
    EXPECT_FALSE(flags_.externalProgramRunning);
}

} // namespace
} // namespace kav
