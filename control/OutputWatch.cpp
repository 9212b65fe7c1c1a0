/*
 * Checks the sound outputs on a repeating timer, reopens those that fail and reports faults and
 * recoveries. tick() drives it all: it feeds each output's state to that pair's watchdog, and the
 * verdict leads to attempt(), waitToReopen() or tell(). A pair is either being judged or waiting
 * for its next attempt, as `waiting` says. Each look arms the timer for the next one, until stop()
 * clears `running_`.
 */
#include "control/OutputWatch.h"

#include "platform/StartedProcess.h"
#include "playback/ScriptCommand.h"

#include <algorithm>

namespace kav {

// `alive_` is a token for the timer callback, which holds it weakly: once the watch is destroyed
// the lock fails, and a late callback does nothing instead of using a dead object.
OutputWatch::OutputWatch(Dispatcher& dispatcher, const Clock& clock, Hooks hooks)
    : dispatcher_(dispatcher), clock_(clock), hooks_(std::move(hooks)),
      alive_(std::make_shared<OutputWatch*>(this)) {}

OutputWatch::~OutputWatch() {
    stop();
}

void OutputWatch::start() {
    running_ = true;
    arm();
}

void OutputWatch::stop() {
    if (!running_) return;
    running_ = false;
    dispatcher_.killTimer(kOutputWatchTimer);
}

void OutputWatch::arm() {
    dispatcher_.startTimer(kOutputWatchTimer, kOutputWatchMs,
                           [weak = std::weak_ptr<OutputWatch*>(alive_)] {
                               if (auto self = weak.lock()) (*self)->tick();
                           });
}

// The counts of faults, recoveries and reopens are kept; only the judgement, the wait and the
// backoff begin again.
void OutputWatch::restart() {
    for (Pair& p : pairs_) {
        p.dog.look(OutputLook{}); // not playing: the next look starts afresh
        p.waiting = false;
        p.backoffMs = kFirstBackoffMs;
    }
}

void OutputWatch::tick() {
    // A hook may call stop() during a look, and arm() at the end would still set the timer. That
    // next tick ends here without arming another.
    if (!running_) return;
    const int64_t now = clock_.tickMs();
    const int pairs = std::clamp(hooks_.pairs(), 0, kPairs);
    if (pairs == 0) restart();
    // Outputs closed with nothing to play are not waited for.
    bool advancing = false;
    bool expected = false;
    // An output that is closed while another plays and the engine runs would not open
    // (at the start, or later): it is tried again like a faulty one.
    bool anyOpen = false;
    // A pass of its own, before the judging: pair 0 may be closed while only pair 3 is open, and
    // that has to be known when pair 0's turn comes.
    for (int i = 0; i < pairs; ++i) anyOpen = anyOpen || hooks_.output(i).isOpen();
    const bool closedIsFault = anyOpen && hooks_.engineRuns && hooks_.engineRuns();
    for (int i = 0; i < pairs; ++i) {
        Pair& p = pairs_[size_t(i)];
        expected = expected || p.waiting || hooks_.output(i).isOpen();
        if (p.waiting) {
            // After an attempt the pair is not judged in the same look; a reopened output gets its
            // first verdict at the next tick.
            if (now >= p.nextAttemptMs) attempt(i, now);
            continue;
        }
        WaveOutPlayer& out = hooks_.output(i);
        if (!out.isOpen()) {
            p.dog.look(OutputLook{});
            if (closedIsFault) {
                // The fault is counted and told only when markFaulty() returns true, but the wait
                // for a new attempt is set either way.
                if (p.dog.markFaulty(OutputFault::closed)) {
                    ++p.counts.faults;
                    p.told = OutputFault::closed;
                    tell(i, "fault", p.told);
                }
                waitToReopen(p, now);
            }
            continue;
        }
        switch (p.dog.look(out.lookAtOutput(now))) {
        case OutputWatchdog::Verdict::ok:
            break;
        case OutputWatchdog::Verdict::fault:
            ++p.counts.faults;
            // The fault is remembered in `told` because the later recovery message passes it on to
            // the alert program.
            p.told = p.dog.fault();
            tell(i, "fault", p.told);
            attempt(i, now);
            break;
        case OutputWatchdog::Verdict::stillFaulty:
            // Reopened and faulty again: closed until its turn comes.
            hooks_.close(i);
            waitToReopen(p, now);
            break;
        case OutputWatchdog::Verdict::recovered:
            ++p.counts.recoveries;
            p.backoffMs = kFirstBackoffMs;
            tell(i, "recovery", p.told);
            break;
        }
        // Read after the verdict was acted on, so an output that was just closed or failed to
        // reopen does not count as advancing.
        advancing = advancing || (out.isOpen() && !p.waiting && !p.dog.faulted());
    }
    // With one output waiting and no other open, `expected` is true and `advancing` false, so
    // false is reported. With nothing open or waiting it reports true.
    if (hooks_.looked) hooks_.looked(advancing || !expected);
    arm();
}

// The current backoff sets the due time and is doubled afterwards. At now = 5000 with 1000 ms the
// next attempt is due at 6000 and the one after waits 2000 ms; 32000 doubles to 64000 and is cut
// to 60000.
void OutputWatch::waitToReopen(Pair& p, int64_t now) {
    p.waiting = true;
    p.nextAttemptMs = now + p.backoffMs;
    p.backoffMs = std::min(p.backoffMs * 2, kMaxBackoffMs);
}

// Opening successfully does not reset the backoff; only a recovered verdict or restart() does. An
// output that opens but stays faulty therefore keeps waiting longer.
void OutputWatch::attempt(int pair, int64_t now) {
    Pair& p = pairs_[size_t(pair)];
    ++p.counts.reopens;
    p.waiting = false;
    if (!hooks_.reopen(pair)) waitToReopen(p, now);
}

void OutputWatch::tell(int pair, std::string_view event, OutputFault fault) {
    const std::string name = "Sound output " + std::to_string(pair + 1) + " (device " +
                             std::to_string(hooks_.device(pair)) + ")";
    const std::string line =
        event == "fault" ? "ERROR: " + name + " failed: " + std::string(outputFaultText(fault))
                         : name + " recovered";
    // A device that would not open has its line, with the reason, from the start already.
    if (!(event == "fault" && fault == OutputFault::closed)) hooks_.systemLog(line);
    hooks_.alert(line);
    const std::string program = hooks_.alertProgram();
    if (program.empty()) return;
    const auto argv = alertArguments(program, event, pair, hooks_.device(pair), fault);
    // alertArguments() adds four entries of its own, so four or fewer means that the command line
    // held no program word to start.
    if (argv.size() <= 4 || !platform::StartedProcess::start(argv).started())
        hooks_.systemLog("Unable to run output alert program: " + program);
}

std::vector<std::string> OutputWatch::alertArguments(std::string_view program,
                                                     std::string_view event, int pair,
                                                     int32_t device, OutputFault fault) {
    std::vector<std::string> argv = splitCommandLine(program);
    argv.emplace_back(event);
    argv.push_back(std::to_string(pair + 1));
    argv.push_back(std::to_string(device));
    argv.emplace_back(outputFaultText(fault));
    return argv;
}

// Only the three counters come from the stored counts; the rest is filled from the watchdog and
// the wait at the time of the call. A pair outside 0 to 7 gives an all-default result.
OutputHealth OutputWatch::health(int pair) const {
    if (pair < 0 || pair >= kPairs) return {};
    const Pair& p = pairs_[size_t(pair)];
    OutputHealth h = p.counts;
    h.faulty = p.dog.faulted();
    h.fault = p.dog.fault();
    h.reopening = p.waiting;
    h.underruns = p.dog.underruns();
    h.framesPerSecond = p.dog.framesPerSecond();
    return h;
}

} // namespace kav
