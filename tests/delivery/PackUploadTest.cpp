// Packs to a real vsftpd on loopback: every item arrives and the index last, the old
// pack's leftovers go only after it, a broken-off upload leaves the old index, and a wrong
// server folder or log-on is told.
#include "delivery/PackUpload.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"
#include "tests/platform/VsftpdServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kav {
namespace {

namespace fs = std::filesystem;

// Builds a pack of two items, each a record and a 50,000-byte audio file filled with the item's
// own letter, and has uploadPack send it to a live server. Results are read from the server's
// folder on disk, not back over FTP. The log-on and the progress belong to the fixture, so within
// one test a changed log-on holds for the next call and error texts add up. The settings test at
// the end needs neither server nor fixture.
class PackUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once and also keeps the test body from running, so what follows
        // may count on a live port.
        if (!server_.ready()) GTEST_SKIP() << "vsftpd did not start";
        for (const char* n : {"A", "B"}) {
            const std::string record = dir_.file(std::string(n) + ".raf");
            setItemAudioType(record, kAudioMp3);
            std::ofstream(itemAudioPath(record, kAudioMp3)) << std::string(50000, n[0]);
        }
        // The unnamed stream closes at the end of the statement, so the whole index is on disk
        // before an upload reads it.
        std::ofstream(dir_.file("index.kav")) << "[musadd]\r\nmusadd0=A.raf\r\nmusadd1=B.raf\r\ncount=2\r\n";
        logon_.server = "127.0.0.1";
        logon_.port = server_.port();
        logon_.connectTimeoutMs = 5000;
        logon_.idleTimeoutMs = 5000;
    }
    std::string uploaded(const std::string& name) const {
        return test::readText(server_.path("upload/" + name));
    }
    test::VsftpdServer server_{test::VsftpdServer::Options{0, false, true}};
    test::TempFolder dir_{"pack-upload"};
    platform::FtpLogon logon_;
    test::RecordingJobProgress progress_;
};

TEST_F(PackUploadTest, ItemsGoFirstTheIndexLastAndTheOldPacksLeftoversAfterIt) {
    server_.put("upload/Old.raf", "[general]\r\n");
    server_.put("upload/Old.mp3", "old audio");
    server_.put("upload/readme.txt", "the supplier's own");
    ASSERT_EQ(uploadPack(dir_.path().string(), logon_, "/upload", 0, progress_), kPackDone)
        << (progress_.errors.empty() ? "" : progress_.errors.front());
    EXPECT_EQ(uploaded("A.mp3"), std::string(50000, 'A'));
    EXPECT_EQ(uploaded("index.kav"), test::readText(dir_.file("index.kav")));
    EXPECT_FALSE(fs::exists(server_.path("upload/Old.mp3")));
    EXPECT_FALSE(fs::exists(server_.path("upload/Old.raf")));
    EXPECT_TRUE(fs::exists(server_.path("upload/readme.txt")));
    // The server's own record of the transfers: the index after every item.
    std::ifstream log(server_.transferLog());
    std::vector<std::string> names;
    for (std::string line; std::getline(log, line);) {
        // The name runs from the last slash to the next blank: "/upload/A.mp3 b" gives "A.mp3".
        // This holds only while no uploaded name has a blank in it.
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos) names.push_back(line.substr(slash + 1, line.find(' ', slash) - slash - 1));
    }
    // Two items of two files each, plus the index: 2 * 2 + 1 = 5. The files placed with put are
    // not among them.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names.back(), "index.kav");
}

TEST_F(PackUploadTest, AnUploadStoppedMidwayLeavesTheOldIndex) {
    server_.put("upload/index.kav", "old index");
    // Old.mp3 is not part of the new pack, so a finished upload would remove it. That it survives
    // shows that the clearing waits for the new index.
    server_.put("upload/Old.mp3", "old audio");
    // Stopped once the first file is on its way.
    progress_.stopAt = [this](int) { return progress_.steps.size() > 3; };
    EXPECT_EQ(uploadPack(dir_.path().string(), logon_, "/upload", 0, progress_), kPackStopped);
    EXPECT_EQ(uploaded("index.kav"), "old index");
    EXPECT_EQ(uploaded("Old.mp3"), "old audio");
}

TEST_F(PackUploadTest, AMissingFolderAndAWrongLogOnAreTold) {
    EXPECT_EQ(uploadPack(dir_.path().string(), logon_, "/nowhere", 0, progress_), kPackFailed);
    logon_.user = "nobody-here";
    logon_.password = "wrong";
    EXPECT_EQ(uploadPack(dir_.path().string(), logon_, "/upload", 0, progress_), kPackFailed);
    // One text for each call, in order, since both used the same progress.
    EXPECT_EQ(progress_.errors,
              (std::vector<std::string>{
                  "Unable to find FTP directory - please check that the specified directory "
                  "exists on the server.",
                  "Unable to log onto the FTP server - please check your FTP details."}));
}

TEST(PackUploadSettings, TheServerMayNameItsPortAndTheFolderItsTop) {
    PackSettings s;
    s.ftpServer = "ftp.example:2121";
    s.ftpUser = "shop";
    // In memory this is \packs\week; the backslashes must come out as the slashes an FTP path
    // needs.
    s.ftpFolder = "\\packs\\week";
    const platform::FtpLogon l = packUploadLogon(s, "pw");
    EXPECT_EQ(l.server, "ftp.example");
    EXPECT_EQ(l.port, 2121);
    EXPECT_EQ(l.user, "shop");
    EXPECT_EQ(packUploadFolder(s), "/packs/week");
}

} // namespace
} // namespace kav
