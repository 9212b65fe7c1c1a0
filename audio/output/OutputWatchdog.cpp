#include "audio/output/OutputWatchdog.h"

#include <cmath>

namespace kav {

std::string_view outputFaultText(OutputFault fault) {
    switch (fault) {
    case OutputFault::none:
        return "";
    case OutputFault::stuck:
        return "no progress for 2 s";
    case OutputFault::slow:
        return "too few frames taken";
    case OutputFault::underruns:
        return "repeated underruns";
    case OutputFault::silent:
        return "silent output";
    case OutputFault::closed:
        return "could not be opened";
    }
    return "";
}

void OutputWatchdog::baseline(const OutputLook& l) {
    started_ = true;
    session_ = l.session;
    progressAtMs_ = windowAtMs_ = l.atMs;
    progressFrames_ = l.frames;
    windowAccepted_ = l.frames - l.lostFrames;
    windowUnderruns_ = sessionUnderruns_ = l.underruns;
    silentSinceMs_.reset();
    cleanWindow_ = heard_ = false;
}

OutputFault OutputWatchdog::detect(const OutputLook& l) {
    underruns_ += std::max<int64_t>(l.underruns - sessionUnderruns_, 0);
    sessionUnderruns_ = l.underruns;

    const bool moved = l.frames != progressFrames_;
    if (moved) {
        progressAtMs_ = l.atMs;
        progressFrames_ = l.frames;
    } else if (l.atMs - progressAtMs_ >= kStuckMs) {
        return OutputFault::stuck;
    }

    OutputFault fault = OutputFault::none;
    const int64_t elapsed = l.atMs - windowAtMs_;
    if (elapsed >= kRateWindowMs && l.rate > 0) {
        const int64_t accepted = l.frames - l.lostFrames - windowAccepted_;
        lastRate_ = accepted * 1000 / elapsed;
        if (accepted * 100 * 1000 < int64_t(l.rate) * elapsed * kRatePercent)
            fault = OutputFault::slow;
        else if (l.underruns - windowUnderruns_ >= kUnderrunBurst)
            fault = OutputFault::underruns;
        else
            cleanWindow_ = heard_;
        heard_ = false;
        windowAtMs_ = l.atMs;
        windowAccepted_ = l.frames - l.lostFrames;
        windowUnderruns_ = l.underruns;
    }
    if (fault != OutputFault::none) return fault;

    // Only a device that moved and can tell what it sends is judged by its level; a muted
    // device is meant to be silent.
    bool audible = false;
    if (moved && l.gainQ24 > 0 && l.mixLevel > kDbSilence) {
        const double gainDb = 20.0 * std::log10(double(l.gainQ24) / double(1 << 24));
        audible = double(l.mixLevel) + gainDb > double(kAudibleLevel);
    }
    const bool sentSilence = l.outputPeak >= 0 && l.outputPeak <= kSilentPeak;
    // A recovery needs sound that went out, not only frames: a mix that happens to be
    // silent proves nothing of a device that lost its sound.
    if (audible && !sentSilence) heard_ = true;
    bool silent = false;
    if (audible && sentSilence) {
        silent = true;
    } else if (!moved && silentSinceMs_) {
        silent = true; // no new samples: the spell goes on until the next block says
    }
    if (!silent) {
        silentSinceMs_.reset();
        return OutputFault::none;
    }
    if (!silentSinceMs_) silentSinceMs_ = l.atMs;
    return l.atMs - *silentSinceMs_ >= kSilentMs ? OutputFault::silent : OutputFault::none;
}

bool OutputWatchdog::markFaulty(OutputFault fault) {
    started_ = false;
    if (faulted_) return false;
    faulted_ = true;
    fault_ = fault;
    return true;
}

OutputWatchdog::Verdict OutputWatchdog::look(const OutputLook& l) {
    if (!l.playing) {
        // Paused, closed or waiting to be reopened: nothing to judge, and time does not
        // count against the device.
        started_ = false;
        return Verdict::ok;
    }
    if (!started_ || l.session != session_) {
        baseline(l);
        return Verdict::ok;
    }
    const OutputFault found = detect(l);
    if (found != OutputFault::none) {
        // The next look starts afresh: the owner reopens the device.
        started_ = false;
        if (faulted_) return Verdict::stillFaulty;
        faulted_ = true;
        fault_ = found;
        return Verdict::fault;
    }
    if (faulted_ && cleanWindow_) {
        faulted_ = false;
        fault_ = OutputFault::none;
        return Verdict::recovered;
    }
    return Verdict::ok;
}

} // namespace kav
