// kav-tool update against a vsftpd on loopback: System Log lines on standard output,
// progress on standard error, the exit status telling whether the update completed.
#include "core/Ini.h"
#include "core/SettingKeys.h"
#include "tests/app/ToolRunner.h"
#include "tests/core/TempFolder.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/platform/VsftpdServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav::test {
namespace {

// Gives each test its own data folder and FTP server. The tool is a separate process and learns of
// both only through the inherited environment variable and the settings file written in SetUp.
class UpdateCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data());
        writeKey(settings(), setting::ftpServer, "127.0.0.1");
        writeKey(settings(), setting::ftpPort, server.port());
        writeKey(settings(), setting::customerNumber, 3);
    }
    std::string data() const { return root.file("Orlenfeld/KAV"); }
    std::string settings() const { return data() + "/settings.ini"; }

    // Declared before appData, whose initializer reads its path. Members are destroyed in reverse,
    // so the variable is restored before the folder goes.
    TempFolder root{"updatecmd"};
    ScopedEnv appData{"KAV_COMMON_APPDATA", root.path().c_str()};
    VsftpdServer server;
};

TEST_F(UpdateCommandTest, ARunWithNothingToFetchCompletes) {
    // The check stands in the tests, not in SetUp, because the test of a failed run needs no
    // server.
    if (!server.ready()) GTEST_SKIP() << "vsftpd is not available";
    ToolRun run = runTool({"update"}, {.errorsApart = true});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The whole text is compared, so any extra log line fails the test. Files missing on the
    // server are reported but do not make the run fail.
    EXPECT_EQ(run.out, "Connecting to Internet\n"
                       "No announcement file updates found for this file: pa3.wef\n"
                       "No music file found matching this name: midx3.txt\n"
                       "No \"index.kav\" file found\n");
    // Progress is only searched for one line, so its other lines may change freely.
    EXPECT_NE(run.err.find("kav-tool:   Logon to Server"), std::string::npos);
}

// Without a running player the tool applies what it fetched through the library's own
// pack loader.
TEST_F(UpdateCommandTest, TheFetchedMusicFolderIsLoadedIntoTheLibrary) {
    if (!server.ready()) GTEST_SKIP() << "vsftpd is not available";
    std::filesystem::create_directories(data() + "/Music");
    std::filesystem::create_directories(data() + "/Announcements");
    server.put("midx3.txt", "music\r\n");
    // The index names only the .raf file, yet the .mp3 of the same name must arrive in the library
    // too.
    server.put("music/index.kav", "[musadd]\r\ncount=1\r\nmusadd0=New Song.raf\r\n");
    server.put("music/New Song.raf", "[raf]\r\naudiotype=1\r\n");
    server.put("music/New Song.mp3", "mp3 bytes");
    ToolRun run = runTool({"update"}, {.errorsApart = true});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Comparing the content shows that the bytes came through unchanged, not just that a file was
    // created.
    EXPECT_EQ(readText(data() + "/Music/New Song.mp3"), "mp3 bytes");
    EXPECT_TRUE(std::filesystem::exists(data() + "/Music/New Song.raf"));
}

TEST_F(UpdateCommandTest, AFailedRunExitsWithOne) {
    // With the server stopped the logon must fail, so this test also runs where vsftpd is not
    // available.
    server.stop();
    ToolRun run = runTool({"update"}, {.errorsApart = true});
    EXPECT_EQ(run.status, 1);
    // The log line on standard output names the host, while the error on standard error does not.
    EXPECT_NE(run.out.find("Attempt to log onto server failed: 127.0.0.1"), std::string::npos);
    EXPECT_NE(run.err.find("Error: Attempt to log onto server failed."), std::string::npos);
    // Bad usage gives 2, distinct from the 1 of a failed run, whether the instance name is missing
    // or contains a path.
    EXPECT_EQ(runTool({"update", "--instance"}).status, 2);
    EXPECT_EQ(runTool({"update", "--instance", "../x"}).status, 2);
}

} // namespace
} // namespace kav::test
