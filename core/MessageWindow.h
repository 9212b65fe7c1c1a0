#pragma once
// Hands work from any thread back to the thread of a Dispatcher: post() makes onMessage()
// run there. Posts still queued when the object is destroyed are dropped, and destruction
// waits for an onMessage() running on another thread, so a queued post never reaches a
// destroyed object. An object destroyed on another thread than the dispatcher's calls
// disconnect() first in the derived destructor, so no onMessage() reaches a half-destroyed
// object.
#include "core/Dispatcher.h"

#include <memory>

namespace kav {

class MessageWindow {
public:
    explicit MessageWindow(Dispatcher& dispatcher);
    virtual ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Queues one onMessage() call on the dispatcher's thread; safe from any thread.
    void post();

    // Drops queued and future posts; waits for an onMessage() running elsewhere.
    void disconnect();

    Dispatcher& dispatcher() const { return dispatcher_; }

protected:
    virtual void onMessage() = 0;

private:
    struct Link; // shared with queued posts: the object while it lives
    Dispatcher& dispatcher_;
    std::shared_ptr<Link> link_;
};

} // namespace kav
