/*
 * Each queued post shares ownership of a Link and reaches the window only through its pointer,
 * which disconnect() clears under the same mutex.
 */
#include "core/MessageWindow.h"

#include <mutex>

namespace kav {

struct MessageWindow::Link {
    // Recursive: onMessage() may destroy its own object.
    std::recursive_mutex mutex;
    MessageWindow* window = nullptr;
};

MessageWindow::MessageWindow(Dispatcher& dispatcher)
    : dispatcher_(dispatcher), link_(std::make_shared<Link>()) {
    link_->window = this;
}

MessageWindow::~MessageWindow() { disconnect(); }

void MessageWindow::disconnect() {
    std::lock_guard lock(link_->mutex);
    link_->window = nullptr;
}

void MessageWindow::post() {
    // Captures the link, not this, because the task may run after the window is gone.
    dispatcher_.post([link = link_] {
        std::lock_guard lock(link->mutex);
        if (link->window) link->window->onMessage();
    });
}

} // namespace kav
