// The download procedure against a real vsftpd on loopback, with a recording host in
// place of the pack loaders.
#include "delivery/UpdateProcedure.h"
#include "core/Ini.h"
#include "core/PathJoin.h"
#include "core/SettingKeys.h"
#include "platform/RunLock.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"
#include "tests/delivery/RecordingUpdateHost.h"
#include "tests/platform/VsftpdServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::RecordingJobProgress;
using test::RecordingUpdateHost;
using test::TempFolder;
using test::VsftpdServer;
using Names = std::vector<std::string>;

// Runs the whole download procedure against a server that holds an announcement file and a music
// folder, and checks what reached the host, the log, the settings and the Download folder. The
// fixture sets up customer 7, whose number is part of the names pa7.wef and midx7.txt; the first
// line of the latter leads to the folder with the index. Each call of run() starts with an empty
// record, while the settings file and the Download folder carry over, so a second run in a test
// sees the time stamps the first one stored. The last fixture slows the server to stop it in the
// middle of a file.
constexpr int64_t kWefStamp = 1'790'000'000;
// Ten minutes after the other stamp, so a mix-up of the two would show. Both, and the 3600 added
// later, stay below 2,147,483,647 and fit the 32-bit settings they are compared with.
constexpr int64_t kKavStamp = 1'790'000'600;

class UpdateProcedureTest : public ::testing::Test {
protected:
    // The options must come in through the constructor, because the server is a member and is
    // built with them before SetUp runs.
    explicit UpdateProcedureTest(VsftpdServer::Options options = {}) : server(options) {}

    void SetUp() override {
        if (!server.ready()) GTEST_SKIP() << "vsftpd is not available (scripts/deps.sh test)";
        setup.settingsFile = data.file("settings.ini");
        setup.downloadFolder = data.file("Download");
        setup.pauses = false;
        setup.connectTimeoutMs = 5000;
        setup.idleTimeoutMs = 5000;
        writeKey(setup.settingsFile, setting::ftpServer, "127.0.0.1");
        writeKey(setup.settingsFile, setting::ftpPort, server.port());
        // The 7 has to agree with the names pa7.wef and midx7.txt put on the server below.
        writeKey(setup.settingsFile, setting::customerNumber, 7);
        server.put("pa7.wef", "packed announcements", kWefStamp);
        server.put("midx7.txt", "music/2027\r\nignored second line");
        server.put("music/2027/index.kav", "[index]\r\n", kKavStamp);
        server.put("music/2027/Song One.mp3", std::string(3000, 's'));
        server.put("music/2027/Song One.raf", "[raf]\r\n");
        // This and the next two entries must not be fetched: a dot file, a name with backslashes,
        // which on Linux is one legal file name, and a folder that exists because of the file put
        // inside it.
        server.put("music/2027/.hidden", "x");
        server.put("music/2027/sub\\..\\..\\x", "outside");
        server.put("music/2027/sub/inner.mp3", "x");
    }

    int run() {
        host.clear();
        host.announcementResult = announcementResult;
        host.kavResult = kavResult;
        // A new progress drops the errors and steps of the run before. The stop rule is set after
        // it, since the assignment would overwrite it.
        progress = RecordingJobProgress{};
        progress.stopAt = stopAt;
        return runDownloadProcedure(setup, host, progress, {});
    }
    int32_t wefDate() const { return readKey(setup.settingsFile, setting::wefDate); }
    int32_t kavDate() const { return readKey(setup.settingsFile, setting::kavDate); }
    Names downloadFiles() const {
        Names names;
        // Throws if the folder does not exist, so a test calls this only after a run or after
        // creating the folder itself.
        for (const auto& e : fs::directory_iterator(setup.downloadFolder))
            names.push_back(e.path().filename().string());
        // Directory order is not fixed. Sorting is by byte value, so dot names come first and
        // "Song One" stands before "index.kav".
        std::sort(names.begin(), names.end());
        return names;
    }

    VsftpdServer server;
    TempFolder data{"update"};
    UpdateSetup setup;
    RecordingUpdateHost host;
    RecordingJobProgress progress;
    int announcementResult = kUpdateDone;
    int kavResult = kUpdateDone;
    std::function<bool(int)> stopAt = [](int) { return false; };
};

TEST_F(UpdateProcedureTest, AFirstUpdateFetchesAndAppliesBothFiles) {
    EXPECT_EQ(run(), kUpdateDone);
    ASSERT_EQ(host.announcementLoads.size(), 1u);
    EXPECT_EQ(host.announcementLoads[0].path, setup.downloadFolder + "/pa7.wef");
    ASSERT_EQ(host.kavLoads.size(), 1u);
    EXPECT_EQ(host.kavLoads[0].path, setup.downloadFolder + "/index.kav");
    // Every plain file of the music folder; no folder, no dot file, no name with a path.
    EXPECT_EQ(host.kavLoads[0].folderFiles,
              (Names{".update.lock", "Song One.mp3", "Song One.raf", "index.kav"}));
    // The player is suspended and resumed for each load on its own, so it is free again between
    // the two.
    EXPECT_EQ(host.events, (Names{"suspend", "ann", "resume", "suspend", "kav", "resume"}));
    EXPECT_EQ(host.autoDeleteSteps, 3); // index.kav and the two song files
    EXPECT_EQ(wefDate(), kWefStamp);
    EXPECT_EQ(kavDate(), kKavStamp);
    const Names want = {"Connecting to Internet",
                        "Announcement Download from internet complete: pa7.wef",
                        "Downloading new material from internet",
                        "Skipped a name from the server that is not a file name",
                        "Ftp download completed successfully"};
    EXPECT_EQ(host.logs, want);
    EXPECT_TRUE(progress.errors.empty());
    EXPECT_EQ(progress.headings, (Names{"Download connection", "Downloading Files"}));
    // Comes to 0.19 * 0.4 + 0.55 = 0.626. The comparison is exact, so the expression is spelled
    // out; a rounded literal could differ in the last bit.
    EXPECT_EQ(progress.fractions.back(), (1 - 0.9 * 0.9) * 0.4 + 0.55);
    Names dataFiles;
    for (const auto& e : fs::directory_iterator(data.path()))
        dataFiles.push_back(e.path().filename().string());
    std::sort(dataFiles.begin(), dataFiles.end());
    // Nothing else may be left beside the settings, such as a temporary file from writing them.
    EXPECT_EQ(dataFiles, (Names{"Download", "settings.ini"}));
}

TEST_F(UpdateProcedureTest, OnlyChangedTimeStampsApplyAgainUnlessEverythingIsAsked) {
    ASSERT_EQ(run(), kUpdateDone);
    // Nothing changed: nothing fetched beyond the index, nothing applied.
    EXPECT_EQ(run(), kUpdateDone);
    EXPECT_TRUE(host.announcementLoads.empty());
    EXPECT_TRUE(host.kavLoads.empty());
    EXPECT_TRUE(host.logged("No announcement file updates found for this file: pa7.wef"));
    EXPECT_TRUE(host.logged("No updated \"index.kav\" file found"));
    EXPECT_FALSE(host.logged("Downloading new material from internet"));
    EXPECT_EQ(host.autoDeleteSteps, 0);

    // Only the time changes, not the content, so the new load shows that the stamp decides. The
    // announcement file keeps its time and is left alone.
    server.setTime("music/2027/index.kav", kKavStamp + 3600);
    EXPECT_EQ(run(), kUpdateDone);
    EXPECT_TRUE(host.announcementLoads.empty());
    EXPECT_EQ(host.kavLoads.size(), 1u);
    EXPECT_EQ(kavDate(), kKavStamp + 3600);

    // Both stamps now match the server, so without this setting the run would apply neither file.
    writeKey(setup.settingsFile, setting::redownloadFiles, true);
    EXPECT_EQ(run(), kUpdateDone);
    EXPECT_EQ(host.announcementLoads.size(), 1u);
    EXPECT_EQ(host.kavLoads.size(), 1u);
    EXPECT_TRUE(host.logged("Ftp download completed successfully"));
}

TEST_F(UpdateProcedureTest, ARefusedPackLeavesItsStampForTheNextRun) {
    announcementResult = kUpdateFailed;
    kavResult = kUpdateFailed;
    EXPECT_EQ(run(), kUpdateFailed);
    // The music part still runs after the announcement pack was refused.
    EXPECT_EQ(host.kavLoads.size(), 1u);
    EXPECT_EQ(wefDate(), 0);
    EXPECT_EQ(kavDate(), 0);
    EXPECT_FALSE(host.logged("Ftp download completed successfully"));
    // Nothing changes on the server between the runs. Both files are applied again only because no
    // stamp was stored for them.
    announcementResult = kavResult = kUpdateDone;
    EXPECT_EQ(run(), kUpdateDone);
    EXPECT_EQ(host.announcementLoads.size(), 1u);
    EXPECT_EQ(host.kavLoads.size(), 1u);
}

TEST_F(UpdateProcedureTest, AnItemThatCannotBeFetchedLeavesTheIndexStamp) {
    // The server's session cannot read a file of mode 0 (root's, or the launching user's).
    fs::permissions(server.path("music/2027/Song One.mp3"), fs::perms::none);
    EXPECT_EQ(run(), kUpdateFailed);
    // The index is loaded even so, with the files that did arrive. Its stamp stays unset, so the
    // next run tries again, while the announcement stamp is stored independently.
    ASSERT_EQ(host.kavLoads.size(), 1u);
    EXPECT_EQ(host.kavLoads[0].folderFiles, (Names{".update.lock", "Song One.raf", "index.kav"}));
    EXPECT_EQ(kavDate(), 0);
    EXPECT_EQ(wefDate(), kWefStamp);
    bool failureLogged = false;
    // rfind with position 0 tests for a prefix, which leaves open what the line says after the
    // file name.
    for (const auto& line : host.logs)
        failureLogged = failureLogged || line.rfind("Download failed: Song One.mp3", 0) == 0;
    EXPECT_TRUE(failureLogged);
}

TEST_F(UpdateProcedureTest, MissingFilesAreLoggedAndEndTheRunQuietly) {
    fs::remove(server.path("pa7.wef"));
    fs::remove(server.path("midx7.txt"));
    // Missing files are not a failure. With no midx7.txt the search stays in the log-on folder, so
    // the index that still lies in music/2027 is not found.
    EXPECT_EQ(run(), kUpdateDone);
    EXPECT_TRUE(host.logged("No announcement file updates found for this file: pa7.wef"));
    EXPECT_TRUE(host.logged("No music file found matching this name: midx7.txt"));
    EXPECT_TRUE(host.logged("No \"index.kav\" file found"));
    EXPECT_TRUE(host.kavLoads.empty());
    EXPECT_TRUE(progress.errors.empty());
    // An empty first line stays in the log-on folder, where the index now lies.
    server.put("midx7.txt", "\r\nmusic/2027\r\n");
    server.put("index.kav", "[index]\r\n", kKavStamp);
    EXPECT_EQ(run(), kUpdateDone);
    EXPECT_EQ(host.kavLoads.size(), 1u);
}

TEST_F(UpdateProcedureTest, FailuresEndTheRunWithTheirTexts) {
    // Ends in a bare line feed where SetUp uses CR LF; both endings must be cut from the folder
    // name. The user's text leaves the folder out, and the log line gives it.
    server.put("midx7.txt", "no/such/folder\n");
    EXPECT_EQ(run(), kUpdateFailed);
    EXPECT_EQ(progress.errors,
              (Names{"Attempt to find remote ftp directory failed. Please contact your music "
                     "supplier. The directory referred to in midx.txt might not exist on the "
                     "server."}));
    EXPECT_TRUE(host.logged("Attempt to find remote ftp directory failed: no/such/folder"));
    EXPECT_TRUE(host.kavLoads.empty());

    // A refused log-on: the password appears nowhere.
    writeKey(setup.settingsFile, setting::ftpUserName, "nobody-here");
    // The password goes into a file of its own, in the same folder as the settings file.
    writeSecretKey(joinPath(std::filesystem::path(setup.settingsFile).parent_path().string(),
                            setting::kSecretsFileName),
                   setting::ftpPassword, "Pw-Secret-42");
    // The file that keeps the password is closed to other users.
    EXPECT_EQ(fs::status(setup.settingsFile).permissions() & fs::perms::others_all,
              fs::perms::none);
    EXPECT_EQ(run(), kUpdateFailed);
    ASSERT_EQ(progress.errors.size(), 1u);
    EXPECT_EQ(progress.errors[0].rfind("Attempt to log onto server failed. Please check", 0), 0u);
    // Must stop the test here, as back() on an empty vector is undefined.
    ASSERT_FALSE(host.logs.empty());
    EXPECT_EQ(host.logs.back().rfind("Attempt to log onto server failed: 127.0.0.1", 0), 0u);
    for (const auto& line : host.logs) EXPECT_EQ(line.find("Pw-Secret-42"), std::string::npos);
    for (const auto& line : progress.errors)
        EXPECT_EQ(line.find("Pw-Secret-42"), std::string::npos);
}

TEST_F(UpdateProcedureTest, AStopEndsTheRunWithNothingRecorded) {
    // Stopped at the poll after the announcement file was fetched.
    for (int poll : {1, 3, 5, 8, 12}) {
        // The settings and the Download folder carry over from one stop to the next, so a later
        // round may meet an announcement stamp from an earlier one. Only the index stamp is
        // checked for that reason.
        SCOPED_TRACE(poll);
        // With >= the answer stays yes after the first stop, so further polls during the way out
        // agree.
        stopAt = [poll](int n) { return n >= poll; };
        EXPECT_EQ(run(), kUpdateStopped);
        EXPECT_EQ(kavDate(), 0);
        // A file being fetched carries ".part-" in its name; a stop in the middle of a fetch must
        // remove it.
        for (const auto& name : downloadFiles())
            EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    }
}

TEST_F(UpdateProcedureTest, ASecondRunOnTheSameDownloadFolderIsRefused) {
    // No run has made the folder yet, and the lock file needs it to exist.
    fs::create_directories(setup.downloadFolder);
    // Held until the end of the test. Both holders live in one process here, so the lock has to
    // refuse a second holder there too, not only another process.
    platform::RunLock other = platform::RunLock::open(setup.downloadFolder + "/.update.lock");
    ASSERT_TRUE(other.tryAcquire());
    EXPECT_EQ(run(), kUpdateFailed);
    EXPECT_EQ(progress.errors.size(), 1u);
    EXPECT_TRUE(host.kavLoads.empty());
}

TEST_F(UpdateProcedureTest, OldFilesOfTheDownloadFolderGoAtTheStart) {
    fs::create_directories(setup.downloadFolder);
    std::ofstream(setup.downloadFolder + "/old.mp3") << "old";
    std::ofstream(setup.downloadFolder + "/.keep") << "kept";
    run();
    // Dot files survive the clearing, the lock file among them. The fetched music and index stay
    // after the run, but pa7.wef does not.
    EXPECT_EQ(downloadFiles(),
              (Names{".keep", ".update.lock", "Song One.mp3", "Song One.raf", "index.kav"}));
}

class UpdateServerGoneTest : public UpdateProcedureTest {
protected:
    // At 300,000 bytes a second the 6,000,000 bytes of Big.mp3 take about 20 seconds, which gives
    // the watching thread ample time to catch the transfer.
    UpdateServerGoneTest() : UpdateProcedureTest({.maxRate = 300'000}) {}
};

TEST_F(UpdateServerGoneTest, TheServerStoppingMidTransferLeavesNoPartialFile) {
    server.put("music/2027/Big.mp3", std::string(6'000'000, 'b'));
    std::atomic<bool> seen{false};
    std::atomic<bool> done{false};
    // Watches for the partial file from a second thread, because run() blocks this one. The flags
    // are atomic since both threads use them.
    std::thread killer([&] {
        while (!done && !seen) {
            std::error_code ec;
            // The folder may not exist yet when the thread starts. With the error code the
            // iterator is then simply empty instead of throwing.
            for (const auto& e : fs::directory_iterator(setup.downloadFolder, ec))
                if (e.path().filename().string().rfind("Big.mp3.part-", 0) == 0) seen = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server.stop();
    });
    const int result = run();
    // Ends the watching loop if the partial file never showed up; without it join() would wait
    // forever.
    done = true;
    killer.join();
    // Shows that the server was stopped during the transfer, not before it began or after it
    // ended.
    EXPECT_TRUE(seen);
    EXPECT_EQ(result, kUpdateFailed);
    for (const auto& name : downloadFiles()) {
        EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
        // The final name must be missing too: a file cut short may not pass for a complete one.
        EXPECT_NE(name, "Big.mp3");
    }
    bool failureLogged = false;
    for (const auto& line : host.logs)
        failureLogged = failureLogged || line.rfind("Download failed: Big.mp3", 0) == 0;
    EXPECT_TRUE(failureLogged);
    EXPECT_EQ(kavDate(), 0);
}

} // namespace
} // namespace kav
