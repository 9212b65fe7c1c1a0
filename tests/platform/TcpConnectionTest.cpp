/*
 * Runs TcpConnection against a listener in the same process, with the other end played by a
 * thread. A readLine that returns false leaves the reason in lastError(): 0 for the end of the
 * stream, ETIMEDOUT or ECANCELED.
 */
#include "platform/TcpConnection.h"
#include "platform/TcpListener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace kav::platform {
namespace {

// A peer that sends `bytes` and closes (or, with `hold`, stays silent until told).
struct Peer {
    TcpListener listener;
    std::thread thread;
    void send(std::string bytes, bool hold = false) {
        // Bytes and hold are captured by copy, because send() returns while the thread still needs
        // them.
        thread = std::thread([this, bytes, hold] {
            TcpConnection c = listener.accept(5000);
            c.sendAll(bytes, 5000);
            if (hold) {
                std::string ignored;
                c.readLine(ignored, 5000, 10);
            }
        });
    }
    // Destroying a joinable std::thread ends the process, and the thread uses the listener, so it
    // must finish first.
    ~Peer() {
        if (thread.joinable()) thread.join();
    }
};

TEST(TcpConnectionTest, LinesAreCutDroppedOfCarriageReturnsAndEndAtTheStreamEnd) {
    Peer peer;
    ASSERT_TRUE(peer.listener.isOpen());
    const std::string longLine(100000, 'x');
    peer.send("one\r\n" + longLine + "\ntwo\r\rthree\nlast without feed");
    TcpConnection c = TcpConnection::connect("127.0.0.1", peer.listener.port(), 5000);
    ASSERT_TRUE(c.isOpen()) << c.lastError();
    std::string line;
    ASSERT_TRUE(c.readLine(line, 5000, 259));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(c.readLine(line, 5000, 259));
    // The limit of 259 cuts the line, and the other 99741 characters up to the feed are dropped;
    // the next read starts at "two".
    EXPECT_EQ(line, std::string(259, 'x'));
    ASSERT_TRUE(c.readLine(line, 5000, 259));
    EXPECT_EQ(line, "twothree");
    ASSERT_TRUE(c.readLine(line, 5000, 259));
    EXPECT_EQ(line, "last without feed");
    EXPECT_FALSE(c.readLine(line, 5000, 259));
    EXPECT_EQ(c.lastError(), 0);
}

TEST(TcpConnectionTest, WaitsEndOnTimeOutAndOnCancel) {
    Peer peer;
    peer.send("", true);
    TcpConnection c = TcpConnection::connect("127.0.0.1", peer.listener.port(), 5000);
    ASSERT_TRUE(c.isOpen());
    std::string line;
    EXPECT_FALSE(c.readLine(line, 300, 259));
    EXPECT_EQ(c.lastError(), ETIMEDOUT);
    int polls = 0;
    // The callback says stop at its second call, so readLine must ask repeatedly while it waits
    // and not only at the start.
    EXPECT_FALSE(c.readLine(line, 60000, 259, [&polls] { return ++polls >= 2; }));
    EXPECT_EQ(c.lastError(), ECANCELED);
    // This line ends the peer's held read, so its destructor need not wait for the time limit.
    c.sendAll("bye\n", 1000);
}

TEST(TcpConnectionTest, NobodyListeningAndNamesThatDoNotResolve) {
    TcpListener gone;
    // Opening and closing a listener yields a port number on which nobody listens any more.
    const uint16_t port = gone.port();
    gone.close();
    TcpConnection refused = TcpConnection::connect("127.0.0.1", port, 2000);
    EXPECT_FALSE(refused.isOpen());
    EXPECT_EQ(refused.lastError(), ECONNREFUSED);
    // Names under .invalid are reserved and never resolve; the failure is told as EHOSTUNREACH.
    TcpConnection unknown = TcpConnection::connect("no-such-host.invalid", port, 2000);
    EXPECT_FALSE(unknown.isOpen());
    EXPECT_EQ(unknown.lastError(), EHOSTUNREACH);
    EXPECT_FALSE(TcpConnection::connect("", port, 2000).isOpen());
}

} // namespace
} // namespace kav::platform
