#pragma once
// A Dispatcher that its own thread runs: run() carries out posted tasks and due timers on
// the calling thread until quit(). The program's player runs on one; the headless service
// uses LoopDispatcher, the desktop program a dispatcher on its GUI event loop.
#include "core/Dispatcher.h"

namespace kav {

class RunLoop : public Dispatcher {
public:
    // Runs tasks and timers until quit().
    virtual void run() = 0;
    // Makes run() return after the task it is running; safe from any thread, also before
    // run() starts (run() then returns at once).
    virtual void quit() = 0;
};

} // namespace kav
