/*
 * Listens on a port the system picks and serves one connection after another on its own thread,
 * from construction to destruction. A test sets the reply with answer(), points its client at
 * address() and afterwards reads requests(). The reply and the request lines are shared between
 * the two threads under one mutex; an atomic flag ends the loop.
 */
#pragma once
// A one-thread HTTP server on 127.0.0.1 for the tests: it answers every request with the
// status and body the test set, and keeps the request lines it was sent.
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kav::test {

class TinyHttpServer {
public:
    TinyHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0, which makes bind() choose a free one; getsockname() below reads back
        // which.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(listener_, 8);
        // Started last, when the socket already listens: a client that connects before the first
        // accept waits in the queue.
        thread_ = std::thread([this] { serve(); });
    }
    ~TinyHttpServer() {
        // Flag, join, then close: the thread must have left its loop before the descriptor goes
        // away.
        done_ = true;
        thread_.join();
        ::close(listener_);
    }

    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    // Needs no lock, as the port is set before the thread starts and does not change afterwards.
    std::string address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (!done_) {
            pollfd p{listener_, POLLIN, 0};
            // The 20 ms timeout brings the loop back to `done_` when no client comes.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::string request;
            char buffer[1024];
            // Reads up to the empty line that ends the request's head. A client that closes early
            // ends the reading too, and what came is still recorded.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, size_t(n));
            }
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request.substr(0, request.find("\r\n")));
                // Put together under the lock, so that status and body come from the same answer()
                // call; the sending happens outside it.
                reply = "HTTP/1.0 " + std::to_string(status_) +
                        " X\r\nContent-Length: " + std::to_string(body_.size()) + "\r\n\r\n" +
                        body_;
            }
            ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace kav::test
