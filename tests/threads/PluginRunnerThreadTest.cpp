// The plug-in runner called from an audio thread as fast as steps can come while its own
// thread starts programs, and ended while programs run: the wait flag ends as the last
// command leaves it.
#include "core/ItemRecord.h"
#include "playback/PluginRunner.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"
#include "tests/core/ThreadLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace kav {
namespace {

TEST(PluginRunnerThreads, CommandsFromTheAudioThreadWhileProgramsRunAndTheRunnerEnds) {
    test::TempFolder dir("plugin-threads");
    const std::string record = dir.file("Sale.raf");
    setAnnUser(record, true);
    const std::string supplier = dir.file("Promo.raf");
    setAnnUser(supplier, false);
    EngineFlags flags;
    test::ThreadLog log;
    auto runner = std::make_unique<PluginRunner>(flags, log, dir.file("settings.ini"), 5);
    std::thread audio([&] {
        for (int i = 0; i < 200; ++i) {
            runner->runScriptPlugin(i % 2 ? "--EXEC W\r\n/bin/sleep 0.01" : "--EXEC\r\n/bin/true",
                                    i % 7 ? record : supplier);
            if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The last command waits for its program.
        runner->runScriptPlugin("--EXEC W\r\n/bin/sleep 0.05", record);
    });
    audio.join();
    EXPECT_TRUE(test::eventually([&] { return !flags.externalProgramRunning; }));

    runner->runScriptPlugin("--EXEC W\r\n/bin/sleep 30", record);
    EXPECT_TRUE(flags.externalProgramRunning);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    runner.reset(); // kills the program and ends the hold
    EXPECT_FALSE(flags.externalProgramRunning);
    EXPECT_EQ(log.count("Plugin not allowed"), 2u); // the two refused lines, once each
}

} // namespace
} // namespace kav
