#pragma once
// A dispatcher that forwards to another one, except that a thread inside a Hold keeps its
// posts until the Hold ends. The audio thread runs the engine step inside the mix lock, and
// the step changes the playlist, which posts its change message: with the Hold around the
// locked region that message goes out after every lock has been released.
#include "core/Dispatcher.h"

#include <utility>
#include <vector>

namespace kav {

class HeldDispatcher final : public Dispatcher {
public:
    explicit HeldDispatcher(Dispatcher& target) : target_(target) {}

    void post(Task task) override;
    void startTimer(int id, int64_t delayMs, Task onFire) override {
        target_.startTimer(id, delayMs, std::move(onFire));
    }
    void killTimer(int id) override { target_.killTimer(id); }

    // Posts made on this thread through any HeldDispatcher wait until the outermost Hold of
    // the thread ends, then go out in their order. Make it before taking the locks it must
    // outlive.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        friend class HeldDispatcher;
        std::vector<std::pair<Dispatcher*, Task>> posts_;
        bool outermost_;
    };

private:
    Dispatcher& target_;
};

} // namespace kav
