#pragma once
// The output watch of the player: every kOutputWatchMs it looks at the output of each zone
// pair in use and judges it with an OutputWatchdog. On a fault: one System Log line, an
// alert to the view, the alert program, and the output reopened at once; while it stays
// faulty it is reopened again after 1, 2, 4 ... up to 60 s. A recovery is told the same
// way. Only the faulty output is closed and opened; the others play on. Runs on the
// dispatcher's thread.
#include "audio/WaveOutPlayer.h"
#include "audio/output/OutputWatchdog.h"
#include "core/Clock.h"
#include "core/Dispatcher.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr int kOutputWatchTimer = 9;
inline constexpr int64_t kOutputWatchMs = 500;

// One output as the status reports it.
struct OutputHealth {
    bool faulty = false;
    bool reopening = false; // closed, waiting for its next attempt
    OutputFault fault = OutputFault::none;
    int faults = 0;
    int recoveries = 0;
    int reopens = 0; // attempts to open it again
    int64_t underruns = 0;
    std::optional<int64_t> framesPerSecond;
};

class OutputWatch {
public:
    static constexpr int kPairs = 8;
    static constexpr int64_t kFirstBackoffMs = 1000;
    static constexpr int64_t kMaxBackoffMs = 60000;

    struct Hooks {
        std::function<int()> pairs; // zone pairs whose outputs should play now; 0: none
        // Whether the engine runs, so that every pair's output should be open (not at the
        // run-out, when the outputs close of themselves). May be empty: it does not.
        std::function<bool()> engineRuns;
        std::function<WaveOutPlayer&(int pair)> output;
        std::function<int32_t(int pair)> device; // device index + 1 of a pair
        // Closes the pair's output and opens it again; false when it did not open.
        std::function<bool(int pair)> reopen;
        // Closes it until its next attempt.
        std::function<void(int pair)> close;
        std::function<void(std::string_view line)> systemLog;
        std::function<void(std::string_view text)> alert; // to the view
        // The alert program's command line, read afresh (empty: none).
        std::function<std::string()> alertProgram;
        // After each look: whether the outputs advance (one is open and healthy, or none
        // is open or waiting to be reopened). May be empty.
        std::function<void(bool advancing)> looked;
    };

    OutputWatch(Dispatcher& dispatcher, const Clock& clock, Hooks hooks);
    ~OutputWatch();
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

    // Looks from now on, until stop().
    void start();
    void stop();
    // The outputs start or stop as a whole: every output is judged afresh, and none waits
    // to be reopened.
    void restart();
    // One look at every output; the timer runs it.
    void tick();

    OutputHealth health(int pair) const;
    // The argument vector of an alert: the program's words, then the event ("fault" or
    // "recovery"), the output's number, its device and the fault's text.
    static std::vector<std::string> alertArguments(std::string_view program, std::string_view event,
                                                   int pair, int32_t device, OutputFault fault);

private:
    struct Pair {
        OutputWatchdog dog;
        OutputHealth counts;
        bool waiting = false;
        int64_t nextAttemptMs = 0;
        int64_t backoffMs = kFirstBackoffMs;
        OutputFault told = OutputFault::none;
    };

    void arm();
    void attempt(int pair, int64_t now);
    void waitToReopen(Pair& p, int64_t now);
    void tell(int pair, std::string_view event, OutputFault fault);

    Dispatcher& dispatcher_;
    const Clock& clock_;
    Hooks hooks_;
    std::array<Pair, kPairs> pairs_;
    bool running_ = false;
    std::shared_ptr<OutputWatch*> alive_;
};

} // namespace kav
