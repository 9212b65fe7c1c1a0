/*
 * Connects UnixSocket and UnixSocketListener through socket files in a temporary folder, mostly
 * within one process. It checks the transfer in both directions, the ways a wait can end, and who
 * may replace or remove the socket file. A failed receive leaves 0 in lastError() when the stream
 * ended and an errno value such as ETIMEDOUT otherwise. The last tests check with fixed numbers
 * which peers are let in by user and group.
 */
#include "platform/UnixSocket.h"
#include "platform/UnixSocketListener.h"
#include "platform/UnixSocketPeer.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kav::platform {
namespace {

using kav::test::TempFolder;

// Only a view: the characters must outlive the span. A temporary is fine within the call it is
// passed to, as the string literals are here.
std::span<const std::byte> text(std::string_view s) {
    return {reinterpret_cast<const std::byte*>(s.data()), s.size()};
}

// A socket file whose listener is gone, as a player that crashed leaves it.
void makeStaleSocket(const std::string& path) {
    // bind creates the file and closing the descriptor does not remove it, so a later connect
    // finds a socket with nobody behind it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // One byte less than the array holds is copied, so the zeroed address keeps its terminator.
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
}

class UnixSocketTest : public ::testing::Test {
protected:
    // Must stay above path, whose initializer uses it; members are built in the order they are
    // declared.
    TempFolder folder{"sock"};
    std::string path = folder.file("KAV.sock");
};

TEST_F(UnixSocketTest, TellsWhenNobodyListens) {
    UnixSocket missing = UnixSocket::connect(path);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.lastError(), ENOENT);
    makeStaleSocket(path);
    UnixSocket stale = UnixSocket::connect(path);
    EXPECT_FALSE(stale.isOpen());
    EXPECT_EQ(stale.lastError(), ECONNREFUSED);
    // 121 characters exceed the 108 bytes Linux has for the path; it must be refused and not cut,
    // as a cut path would name another file.
    UnixSocket tooLong = UnixSocket::connect("/" + std::string(120, 'p'));
    EXPECT_EQ(tooLong.lastError(), ENAMETOOLONG);
}

TEST_F(UnixSocketTest, CarriesBytesBothWaysAndNamesThePeer) {
    UnixSocketListener listener;
    ASSERT_TRUE(listener.listen(path));
    // The kernel completes the connection while it waits in the listener's queue, so one thread
    // can connect first and accept afterwards.
    UnixSocket client = UnixSocket::connect(path);
    ASSERT_TRUE(client.isOpen());
    UnixSocket server = listener.accept();
    ASSERT_TRUE(server.isOpen());

    // More than a socket buffer holds, so both sides must wait for each other.
    std::string big(1 << 20, 'b');
    // A pattern instead of one letter, so that bytes out of place show up too: index 27 holds 'b'.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    std::string got(big.size(), '\0');
    // Sending needs its own thread: in a single one sendAll would fill the buffer and time out, as
    // nobody would be reading.
    std::thread sender([&] { EXPECT_TRUE(client.sendAll(text(big), 5000)); });
    EXPECT_TRUE(server.receiveAll(std::as_writable_bytes(std::span(got)), 5000));
    sender.join();
    EXPECT_EQ(got, big);
    EXPECT_TRUE(server.sendAll(text("ok"), 1000));
    char reply[2];
    EXPECT_TRUE(client.receiveAll(std::as_writable_bytes(std::span(reply)), 1000));
    EXPECT_EQ(std::string_view(reply, 2), "ok");

    const auto peer = server.peer();
    ASSERT_TRUE(peer);
    // Both ends belong to this process, so the peer's credentials are its own.
    EXPECT_EQ(peer->pid, ::getpid());
    EXPECT_EQ(peer->uid, ::geteuid());
    EXPECT_EQ(peer->gid, ::getegid());
}

TEST_F(UnixSocketTest, ReceiveEndsOnTimeoutAndOnAClosedPeer) {
    UnixSocketListener listener;
    ASSERT_TRUE(listener.listen(path));
    UnixSocket client = UnixSocket::connect(path);
    UnixSocket server = listener.accept();
    std::byte one[1];
    EXPECT_FALSE(server.receiveAll(one, 20));
    EXPECT_EQ(server.lastError(), ETIMEDOUT);
    ASSERT_TRUE(client.sendAll(text("x"), 1000));
    client.close();
    std::byte two[2];
    // Two bytes are wanted and one arrives, so part of a message counts as failure. The 0 below
    // tells the closed peer from a time-out.
    EXPECT_FALSE(server.receiveAll(two, 1000)); // one byte, then the end
    EXPECT_EQ(server.lastError(), 0);
    // Writing to a closed peer raises SIGPIPE by default, which would end the whole test program.
    EXPECT_FALSE(server.sendAll(text("late"), 1000)); // no SIGPIPE either
}

TEST_F(UnixSocketTest, StopReceivingEndsAWaitingReceiveAndStillSends) {
    UnixSocketListener listener;
    ASSERT_TRUE(listener.listen(path));
    UnixSocket client = UnixSocket::connect(path);
    UnixSocket server = listener.accept();
    std::atomic<bool> ended{false};
    std::thread reader([&] {
        std::byte one[1];
        EXPECT_FALSE(server.receiveAll(one, 600000)); // the peer says nothing
        EXPECT_EQ(server.lastError(), 0);
        ended = true;
    });
    // This may run before or after the reader starts to wait, and both must end the receive;
    // otherwise the join would last up to ten minutes.
    server.stopReceiving();
    reader.join();
    EXPECT_TRUE(ended);
    // Only the receiving direction was shut, so an answer can still go out.
    ASSERT_TRUE(server.sendAll(text("0"), 1000));
    char got[1];
    EXPECT_TRUE(client.receiveAll(std::as_writable_bytes(std::span(got)), 1000));
    EXPECT_EQ(got[0], '0');
}

TEST_F(UnixSocketTest, ListenerReplacesOnlyAStaleSocket) {
    makeStaleSocket(path);
    UnixSocketListener listener;
    ASSERT_TRUE(listener.listen(path));
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Owner and group may connect, others may not: on Linux connecting needs write permission on
    // the socket file.
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    EXPECT_TRUE(UnixSocket::connect(path).isOpen());
    listener.close();
    EXPECT_NE(::lstat(path.c_str(), &st), 0); // removed with the listener

    const std::string file = folder.file("settings.ini");
    std::ofstream(file) << "[settings]\n";
    UnixSocketListener onFile;
    // A path that holds an ordinary file is refused, and the checks below make sure that the file
    // is still there.
    EXPECT_FALSE(onFile.listen(file));
    EXPECT_EQ(onFile.lastError(), EEXIST);
    EXPECT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(UnixSocketTest, ClosingLeavesTheSocketOfANewerListener) {
    UnixSocketListener older;
    ASSERT_TRUE(older.listen(path));
    UnixSocketListener newer;
    ASSERT_TRUE(newer.listen(path)); // takes the path over
    // The file at the path now belongs to the newer listener. Had close() removed whatever lies
    // there, the connect below would fail with ENOENT.
    older.close();
    EXPECT_TRUE(UnixSocket::connect(path).isOpen());
}

TEST_F(UnixSocketTest, WakeEndsAWaitingAccept) {
    UnixSocketListener listener;
    ASSERT_TRUE(listener.listen(path));
    // The wake may come before accept() is entered, so it has to be remembered and not just
    // interrupt a wait in progress.
    std::thread waker([&] { listener.wake(); });
    EXPECT_FALSE(listener.accept().isOpen());
    waker.join();
    EXPECT_FALSE(listener.accept().isOpen()); // stays woken
}

TEST(UnixSocketPeer, AllowsTheOwnUserRootAndTheFolderGroup) {
    constexpr uint32_t own = 1000, group = 2000;
    const uint32_t memberOf[] = {100, group};
    const uint32_t notMemberOf[] = {100, 300};
    const struct {
        PeerCredentials peer;
        std::span<const uint32_t> groups;
        bool allowed;
    } cases[] = {
        {{1, own, 50}, {}, true},
        {{1, 0, 0}, {}, true},
        {{1, 1001, group}, {}, true},     // primary group of the process
        {{1, 1001, 100}, memberOf, true}, // supplementary group of the user
        {{1, 1001, 100}, notMemberOf, false},
        {{1, 1001, 100}, {}, false},
    };
    // The last three cases have the same credentials, so only the list of further groups decides:
    // it must contain 2000.
    for (const auto& c : cases)
        EXPECT_EQ(peerAllowed(c.peer, own, group, c.groups), c.allowed) << c.peer.uid;
}

TEST(UnixSocketPeer, ListsTheGroupsOfAUser) {
    const std::vector<uint32_t> groups = groupsOfUser(::getuid(), ::getgid());
    ASSERT_FALSE(groups.empty());
    // The group passed in comes first, ahead of those found for the user.
    EXPECT_EQ(groups.front(), ::getgid());
    // For a user id that is expected to have no account, just the given group remains.
    EXPECT_EQ(groupsOfUser(0x7ffffff0u, 4242u), std::vector<uint32_t>{4242u});
}

} // namespace
} // namespace kav::platform
