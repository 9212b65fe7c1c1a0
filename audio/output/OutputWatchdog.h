#pragma once
// The health of one output device, judged from looks taken at short intervals: whether it
// takes frames at its rate, runs dry again and again, is stuck, or sends silence on while
// its mix has sound. A rule over the looks it is given and nothing else, so a test steps
// it with made-up looks just as the controller's timer does with real ones.
//
// A fault is told once, when it starts; while it lasts each further bad look says the
// device is still faulty (its owner reopens it again, with a back-off). The device has
// recovered once it has played a whole rate window well after a fault, and sent sound on
// while its mix had some.
#include "core/Db.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kav {

// One look at an output.
struct OutputLook {
    int64_t atMs = 0;     // a steady clock
    bool playing = false; // open, neither paused nor scrubbing
    uint64_t session = 0; // changes with every open of the device
    int32_t rate = 0;
    int64_t frames = 0;       // frames the device has finished since the open
    int64_t lostFrames = 0;   // of those, frames it could not play
    int64_t underruns = 0;    // since the open
    Db mixLevel = kDbSilence; // loudest channel of the last block the mix sent
    int32_t outputPeak = -1;  // largest sample sent on since the last look; -1 unknown
    int32_t gainQ24 = 1 << 24;
};

// `closed`: the device would not open while the other outputs play (told by its owner).
enum class OutputFault : uint8_t { none, stuck, slow, underruns, silent, closed };

// "no progress for 2 s", "too few frames taken", "repeated underruns", "silent output",
// "could not be opened".
std::string_view outputFaultText(OutputFault fault);

class OutputWatchdog {
public:
    static constexpr int64_t kStuckMs = 2000;
    // Frames taken are counted over windows this long and must reach kRatePercent of the
    // rate; a window with kUnderrunBurst underruns or more is a fault too.
    static constexpr int64_t kRateWindowMs = 5000;
    static constexpr int kRatePercent = 90;
    static constexpr int kUnderrunBurst = 5;
    // A mix louder than kAudibleLevel (after the device's volume) against an output peak
    // of at most kSilentPeak, for kSilentMs.
    static constexpr int64_t kSilentMs = 2000;
    static constexpr Db kAudibleLevel = -40;
    static constexpr int32_t kSilentPeak = 8;

    enum class Verdict : uint8_t { ok, fault, stillFaulty, recovered };

    Verdict look(const OutputLook& look);
    // The owner found a fault of its own (a device that will not open): a faulty spell
    // begins unless one is under way; true when it began.
    bool markFaulty(OutputFault fault);
    // Forgets everything: a new start of the outputs.
    void reset() { *this = OutputWatchdog(); }

    bool faulted() const { return faulted_; }
    // The fault that began the faulty spell (none when healthy).
    OutputFault fault() const { return fault_; }
    // Frames taken per second over the last whole window, if one has passed.
    std::optional<int64_t> framesPerSecond() const { return lastRate_; }
    int64_t underruns() const { return underruns_; }

private:
    OutputFault detect(const OutputLook& look);
    void baseline(const OutputLook& look);

    bool started_ = false;
    uint64_t session_ = 0;
    int64_t progressAtMs_ = 0;
    int64_t progressFrames_ = 0;
    int64_t windowAtMs_ = 0;
    int64_t windowAccepted_ = 0;
    int64_t windowUnderruns_ = 0;
    std::optional<int64_t> silentSinceMs_;
    // A whole window since the last baseline played well, with sound that went out.
    bool cleanWindow_ = false;
    bool heard_ = false; // sound went out in the window under way
    bool faulted_ = false;
    OutputFault fault_ = OutputFault::none;
    std::optional<int64_t> lastRate_;
    int64_t underruns_ = 0;        // counted over every session
    int64_t sessionUnderruns_ = 0; // the current session's count at the last look
};

} // namespace kav
