// The update job on its real thread: one run at a time, a stop that ends a run in its
// pauses, the status block's watcher and the first error. No server listens on the port,
// so each run fails at its log-on after its two opening pauses.
#include "core/Ini.h"
#include "core/SettingKeys.h"
#include "delivery/UpdateJob.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"
#include "tests/delivery/RecordingUpdateHost.h"

#include <gtest/gtest.h>

#include <atomic>

namespace kav {
namespace {

class UpdateJobThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup.settingsFile = data.file("settings.ini");
        setup.downloadFolder = data.file("Download");
        setup.connectTimeoutMs = 2000;
        writeKey(setup.settingsFile, setting::ftpServer, "127.0.0.1");
        writeKey(setup.settingsFile, setting::ftpPort, 1); // nothing listens there
    }
    bool start() {
        return job.start(setup, host, [this](int r) {
            result = r;
            ended = true;
        });
    }
    test::TempFolder data{"updatejob"};
    UpdateSetup setup;
    std::shared_ptr<test::RecordingUpdateHost> host = std::make_shared<test::RecordingUpdateHost>();
    std::atomic<int> result{-1};
    std::atomic<bool> ended{false};
    UpdateJob job;
};

TEST_F(UpdateJobThreadTest, OneRunAtATimeAndAStopEndsItInAPause) {
    std::atomic<int> notified{0};
    job.status().setWatcher([&] { ++notified; });
    ASSERT_TRUE(start());
    EXPECT_TRUE(job.running());
    EXPECT_FALSE(start());
    ASSERT_TRUE(test::eventually([&] { return notified > 0; }));
    job.requestStop();
    ASSERT_TRUE(test::eventually([&] { return ended.load(); }));
    EXPECT_EQ(result, kUpdateStopped);
    EXPECT_TRUE(job.stop(5000));
    EXPECT_FALSE(job.running());
    EXPECT_EQ(job.status().take().changes & UpdateStatus::kErrorPresent, 0u);
}

TEST_F(UpdateJobThreadTest, AFailedRunKeepsItsFirstErrorForTheWatcher) {
    setup.pauses = false;
    ASSERT_TRUE(start());
    ASSERT_TRUE(test::eventually([&] { return ended.load(); }));
    EXPECT_EQ(result, kUpdateFailed);
    const UpdateStatus::Snapshot s = job.status().take();
    EXPECT_TRUE(s.changes & UpdateStatus::kErrorPresent);
    EXPECT_EQ(s.error.rfind("Attempt to log onto server failed.", 0), 0u);
    EXPECT_EQ(s.step, "Logon to Server");
    EXPECT_TRUE(host->logged("Connecting to Internet"));
    // Taken once: the error is not shown again.
    EXPECT_EQ(job.status().take().changes, 0u);
    // A new run may start once the last has ended.
    ASSERT_TRUE(test::eventually([&] { return !job.running(); }));
    ended = false;
    EXPECT_TRUE(start());
    ASSERT_TRUE(test::eventually([&] { return ended.load(); }));
}

} // namespace
} // namespace kav
