// The ingest queue under threads that queue at once, on real threads and the real clock:
// no record is lost between a worker that goes idle and a record appended at that moment,
// and two jobs on one queue (two players of the machine) process each record once.
#include "audio/ingest/IngestJob.h"
#include "core/IniKey.h"
#include "core/SettingKeys.h"
#include "tests/audio/IngestTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

namespace kav {
namespace {

namespace fs = std::filesystem;

class IngestJobThreads : public ::testing::Test {
protected:
    test::TempDir dir{"ingest-threads"};

    IngestSetup setup(const std::string& encoder, bool convert) {
        const std::string settings = dir.file("settings.ini");
        writeKey(settings, setting::convertMp3, convert);
        IngestSetup s;
        s.queuePath = dir.file("bgalc.bin");
        s.settingsFile = settings;
        s.encoderSettings = {dir.file("KAV.ini"), false};
        s.findEncoder = [encoder] { return encoder; };
        return s;
    }
    std::vector<std::string> items(const std::string& prefix, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back(test::makeWavItem(dir.path().string(), prefix + std::to_string(i),
                                            {{0.05, 0}, {0.1, 16384}}));
        return out;
    }
};

TEST_F(IngestJobThreads, RecordsQueuedWhileTheWorkerGoesIdleAreAllProcessed) {
    IngestJob job("kav-ingest-t");
    job.resumeQueue(setup("", false));
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::vector<std::string>> records;
    for (int t = 0; t < kThreads; ++t)
        records.push_back(items("T" + std::to_string(t) + "-", kEach));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random{unsigned(t)};
            for (const std::string& r : records[size_t(t)]) {
                EXPECT_TRUE(job.queueForProcessing(r));
                // Pauses of a few ms let the worker empty the queue and go idle in between.
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
            }
        });
    }
    for (std::thread& t : threads) t.join();
    ASSERT_TRUE(job.waitIdle(60000));
    for (const auto& list : records)
        for (const std::string& r : list)
            EXPECT_TRUE(iniGetRaw(r, "raf", "cuein").has_value()) << r;
    EXPECT_FALSE(fs::exists(dir.file("bgalc.bin")));
    EXPECT_EQ(job.counters().failed, 0);
}

TEST_F(IngestJobThreads, TwoJobsOnOneQueueProcessEachRecordOnce) {
    // The stand-in encoder logs each item it is started for and fails, so each item is
    // processed to the end of its conversion.
    const std::string encoder = test::writeScript(
        dir.file("encoder"),
        "#!/bin/sh\nfor a; do out=$a; done\ncat >/dev/null\necho \"$out\" >>\"$0.log\"\nexit 1\n");
    IngestJob first("kav-ingest-1"), second("kav-ingest-2");
    first.resumeQueue(setup(encoder, true));
    second.resumeQueue(setup(encoder, true));
    const std::vector<std::string> a = items("A", 10), b = items("B", 10);
    std::thread ta([&] {
        for (const std::string& r : a) EXPECT_TRUE(first.queueForProcessing(r));
    });
    std::thread tb([&] {
        for (const std::string& r : b) EXPECT_TRUE(second.queueForProcessing(r));
    });
    ta.join();
    tb.join();
    ASSERT_TRUE(first.waitIdle(60000));
    ASSERT_TRUE(second.waitIdle(60000));
    std::vector<std::string> lines;
    std::istringstream log(test::readText(encoder + ".log"));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> want;
    for (const auto* list : {&a, &b})
        for (const std::string& r : *list) want.push_back(itemBasePath(r) + ".mp3.part");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(lines, want);
    EXPECT_EQ(first.counters().failed + second.counters().failed, 20);
    EXPECT_FALSE(fs::exists(dir.file("bgalc.bin")));
}

} // namespace
} // namespace kav
