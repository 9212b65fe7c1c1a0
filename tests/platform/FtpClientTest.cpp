// The FTP client against a real vsftpd on loopback.
#include "platform/FtpClient.h"
#include "tests/core/TempFolder.h"
#include "tests/platform/VsftpdServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

namespace kav::platform {
namespace {

using test::readText;
using test::TempFolder;
using test::VsftpdServer;

constexpr int64_t kStamp = 1'800'000'000; // 2027-01-15 08:00:00 UTC

// The port comes from the running server, so ask server.ready() first. User and password stay
// unset, which is the anonymous log-on, and the five-second limits bound how long a dead
// connection can hold up a test.
FtpLogon anonymous(const VsftpdServer& server) {
    FtpLogon l;
    l.server = "127.0.0.1";
    l.port = server.port();
    l.connectTimeoutMs = 5000;
    l.idleTimeoutMs = 5000;
    return l;
}

// The files of a folder, temporaries included.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory iterator yields names in no fixed order, so they are sorted before a test
    // compares them with an expected vector.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own server, empty local folder and logged-on session. Members are destroyed
// in reverse order, so the client goes before the folder it writes to and the server it talks to.
class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() also skips the test body, so a machine without vsftpd reports skipped
        // tests, not failed ones. The failing ASSERT below keeps the body from running in the same
        // way.
        if (!server.ready()) GTEST_SKIP() << "vsftpd is not available (scripts/deps.sh test)";
        server.put("pa7.wef", "announcements", kStamp);
        // Stamped a minute after pa7.wef, so a time read from the wrong file or folder would not
        // match.
        server.put("music/index.kav", "[index]\r\n", kStamp + 60);
        server.put("music/one two.mp3", std::string(5000, 'x'));
        server.put("music/sub/deeper.txt", "deep");
        ASSERT_TRUE(ftp.logon(anonymous(server))) << ftp.lastError();
    }
    VsftpdServer server;
    TempFolder local{"ftpget"};
    FtpClient ftp;
};

// Times are compared as whole days: (kStamp + 60) / 86400 is 20833, and any hour of that day gives
// the same number.
TEST_F(FtpClientTest, ListsTheCurrentFolderWithKindsSizesAndTimes) {
    ASSERT_TRUE(ftp.changeFolder("music"));
    auto entries = ftp.list(kStamp);
    ASSERT_TRUE(entries) << ftp.lastError();
    std::map<std::string, FtpEntry> byName;
    // Keyed by name, because the checks should not depend on the order in which the server lists
    // its entries.
    for (auto& e : *entries) byName[e.name] = e;
    // One folder, two files: deeper.txt sits a level further down and must not show up, nor may
    // any "." or ".." entry.
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName["one two.mp3"].size, 5000);
    EXPECT_FALSE(byName["one two.mp3"].folder);
    EXPECT_TRUE(byName["sub"].folder);
    // vsftpd lists a date in the future by its day only.
    EXPECT_EQ(byName["index.kav"].time / 86400, (kStamp + 60) / 86400);
}

TEST_F(FtpClientTest, RemoteTimeIsTheServersLastWriteTimeAndZeroWhenMissing) {
    EXPECT_EQ(ftp.remoteTime("pa7.wef"), kStamp);
    // Zero is the only sign of a missing file here; there is no separate error result.
    EXPECT_EQ(ftp.remoteTime("pa8.wef"), 0);
    ASSERT_TRUE(ftp.changeFolder("music"));
    EXPECT_EQ(ftp.remoteTime("index.kav"), kStamp + 60);
}

TEST_F(FtpClientTest, FolderChangesAreRelativeAbsoluteAndRefusedWhenMissing) {
    // An empty name succeeds and stays put: pa7.wef, which lies in the top folder, is still found
    // two steps later.
    EXPECT_TRUE(ftp.changeFolder(""));
    EXPECT_FALSE(ftp.changeFolder("nowhere"));
    // A failed change keeps the folder it was in.
    EXPECT_EQ(ftp.remoteTime("pa7.wef"), kStamp);
    ASSERT_TRUE(ftp.changeFolder("music/sub"));
    EXPECT_TRUE(ftp.get("deeper.txt", local.file("deeper.txt")));
    // The session is in music/sub at this point, where no music folder exists, so this succeeds
    // only if the leading slash counts from the top.
    ASSERT_TRUE(ftp.changeFolder("/music"));
    EXPECT_EQ(ftp.remoteTime("index.kav"), kStamp + 60);
    ASSERT_TRUE(ftp.changeFolder(".."));
    EXPECT_EQ(ftp.remoteTime("pa7.wef"), kStamp);
}

TEST_F(FtpClientTest, GetWritesTheWholeFileAndAFailedGetLeavesNothing) {
    ASSERT_TRUE(ftp.changeFolder("music"));
    ASSERT_TRUE(ftp.get("one two.mp3", local.file("one two.mp3"))) << ftp.lastError();
    EXPECT_EQ(readText(local.file("one two.mp3")), std::string(5000, 'x'));
    EXPECT_FALSE(ftp.get("missing.mp3", local.file("missing.mp3")));
    EXPECT_FALSE(ftp.lastError().empty());
    // The listing includes temporaries, so this catches both an empty missing.mp3 and a leftover
    // part file.
    EXPECT_EQ(filesIn(local.path()), std::vector<std::string>{"one two.mp3"});
    // The session goes on after a failure.
    EXPECT_TRUE(ftp.get("index.kav", local.file("index.kav")));
}

TEST_F(FtpClientTest, ACancelStopsTheNextOperation) {
    bool stop = true;
    // The callback holds stop by reference, so changing the variable below lifts the cancel
    // without installing a new callback.
    ftp.setCancel([&] { return stop; });
    EXPECT_FALSE(ftp.get("pa7.wef", local.file("pa7.wef")));
    EXPECT_EQ(ftp.lastError(), "Cancelled");
    stop = false;
    // The same get now succeeds with no new log-on, so a cancel does not cost the session.
    EXPECT_TRUE(ftp.get("pa7.wef", local.file("pa7.wef")));
}

// Each logon() here is made on a client that already has a session from SetUp(), so this also
// covers logging on again without close().
TEST_F(FtpClientTest, NamedLogonsAndRefusals) {
    FtpLogon named = anonymous(server);
    named.user = "ftp"; // vsftpd's other name for the anonymous user
    named.password = "any";
    EXPECT_TRUE(ftp.logon(named)) << ftp.lastError();
    named.user = "nobody-here";
    EXPECT_FALSE(ftp.logon(named));
    // The password of the refused log-on must not leak into the error text.
    EXPECT_EQ(ftp.lastError().find("any"), std::string::npos);
    // Not a host name: refused before anything is sent.
    named = anonymous(server);
    named.server = "127.0.0.1/evil";
    EXPECT_FALSE(ftp.logon(named));
    named.server = "ftp://127.0.0.1:" + std::to_string(server.port()) + "/";
    // Nothing useful listens on port 1, so success shows that the port inside the URL wins over
    // this field.
    named.port = 1;
    EXPECT_TRUE(ftp.logon(named)) << ftp.lastError();
    // TLS required of a server that has none.
    named = anonymous(server);
    // The same server accepts the default setting above, so the refusal comes from this field
    // alone.
    named.tls = FtpTls::required;
    EXPECT_FALSE(ftp.logon(named));
}

TEST_F(FtpClientTest, OperationsWithoutASessionFail) {
    // Ends the session that SetUp() opened; from here each call must report failure in its own
    // way: false, zero or an empty optional.
    ftp.close();
    EXPECT_FALSE(ftp.changeFolder("music"));
    EXPECT_FALSE(ftp.get("pa7.wef", local.file("pa7.wef")));
    EXPECT_EQ(ftp.remoteTime("pa7.wef"), 0);
    EXPECT_FALSE(ftp.list(kStamp));
    EXPECT_TRUE(filesIn(local.path()).empty());
}

TEST(FtpClientTls, TlsIsUsedWhenOfferedAndAnUntrustedCertificateIsRefused) {
    VsftpdServer server({.tls = true});
    if (!server.ready()) GTEST_SKIP() << "vsftpd or openssl is not available";
    server.put("a.txt", "secret content");
    TempFolder local{"ftptls"};
    FtpClient ftp;
    FtpLogon logon = anonymous(server);
    // The server takes no plain log-on, so a session at all means TLS.
    logon.caFile = server.cert();
    ASSERT_TRUE(ftp.logon(logon)) << ftp.lastError();
    ASSERT_TRUE(ftp.get("a.txt", local.file("a.txt"))) << ftp.lastError();
    EXPECT_EQ(readText(local.file("a.txt")), "secret content");
    logon.tls = FtpTls::required;
    EXPECT_TRUE(ftp.logon(logon)) << ftp.lastError();
    // Without the CA file nothing vouches for the server's certificate, and the milder whenOffered
    // setting must still end in a refusal.
    logon.caFile.clear();
    logon.tls = FtpTls::whenOffered;
    EXPECT_FALSE(ftp.logon(logon));
}

TEST(FtpClientServerGone, AServerStoppingMidTransferLeavesNoPartialFile) {
    VsftpdServer server({.maxRate = 200'000});
    if (!server.ready()) GTEST_SKIP() << "vsftpd is not available";
    // At 200,000 bytes a second this file needs about 20 seconds, while the watcher below gives up
    // after roughly 10 (2000 rounds of 5 ms), so the stop lands in the middle of the transfer.
    server.put("big.bin", std::string(4'000'000, 'b'));
    TempFolder local{"ftpgone"};
    FtpClient ftp;
    ASSERT_TRUE(ftp.logon(anonymous(server)));
    std::atomic<bool> partSeen{false};
    // get() blocks the main thread, so a second one has to stop the server. It waits for a part
    // file with bytes in it, which proves that the transfer was under way.
    std::thread killer([&] {
        for (int i = 0; i < 2000 && !partSeen; ++i) {
            for (const auto& name : filesIn(local.path()))
                if (name.find(".part-") != std::string::npos &&
                    std::filesystem::file_size(local.path() / name) > 0)
                    partSeen = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server.stop();
    });
    const bool fetched = ftp.get("big.bin", local.file("big.bin"));
    // Joined before partSeen is judged and before the locals that the thread uses by reference go
    // away.
    killer.join();
    EXPECT_TRUE(partSeen);
    EXPECT_FALSE(fetched);
    EXPECT_TRUE(filesIn(local.path()).empty());
}

} // namespace
} // namespace kav::platform
