#pragma once
// A fixed "tell the owner" message: notify() posts `message` to a handler on a dispatcher's
// thread, or does nothing when the notifier is not set. The handler runs on that thread
// and must stay valid for as long as the dispatcher may run it; a receiver that can go
// away earlier uses a MessageWindow instead.
#include "core/Dispatcher.h"

#include <functional>

namespace kav {

class Notifier {
public:
    using Handler = std::function<void(int message)>;

    Notifier() = default;
    Notifier(Dispatcher& dispatcher, int message, Handler handler)
        : dispatcher_(&dispatcher), message_(message), handler_(std::move(handler)) {}

    bool isSet() const { return dispatcher_ != nullptr && handler_ != nullptr; }
    int message() const { return message_; }

    // Safe from any thread.
    void notify() const;

private:
    Dispatcher* dispatcher_ = nullptr;
    int message_ = 0;
    Handler handler_;
};

} // namespace kav
