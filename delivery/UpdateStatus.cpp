/*
 * Keeps the latest progress texts of a run in one block guarded by a mutex and tells a watcher
 * when it changes. Each setter changes the block under the lock, releases it and only then calls
 * notify(). The watcher collects the result with take().
 */
#include "delivery/UpdateStatus.h"

#include <algorithm>

namespace kav {
namespace {

// The block's lines hold up to 259 characters.
constexpr size_t kMaxLineChars = 259;

std::string line(std::string_view text) {
    return std::string(text.substr(0, std::min(text.size(), kMaxLineChars)));
}

} // namespace

void UpdateStatus::setWatcher(std::function<void()> notify) {
    std::lock_guard lock(mutex_);
    watcher_ = std::move(notify);
}

void UpdateStatus::notify() {
    // The call is made on a copy with the mutex free, because a watcher that calls take() or
    // peek() would otherwise lock the same mutex twice. A watcher replaced at that moment may
    // therefore still be called once more.
    std::function<void()> watcher;
    {
        std::lock_guard lock(mutex_);
        watcher = watcher_;
    }
    if (watcher) watcher();
}

void UpdateStatus::setHeading(std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        block_.heading = line(text);
        block_.changes |= kHeadingChanged;
    }
    notify();
}

void UpdateStatus::setStep(std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        block_.step = line(text);
        block_.changes |= kStepChanged;
    }
    notify();
}

void UpdateStatus::setFraction(double fraction) {
    {
        std::lock_guard lock(mutex_);
        // No change flag is set for the fraction, so a watcher has to read it from every snapshot.
        block_.fraction = std::clamp(fraction, 0.0, 1.0);
    }
    notify();
}

void UpdateStatus::reportError(std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        // Later errors are dropped, without a notification, until take() or clear() resets the
        // flag.
        if (block_.changes & kErrorPresent) return;
        block_.error = std::string(text);
        block_.changes |= kErrorPresent;
    }
    notify();
}

UpdateStatus::Snapshot UpdateStatus::take() {
    std::lock_guard lock(mutex_);
    Snapshot s = block_;
    block_.changes = 0;
    block_.error.clear();
    return s;
}

UpdateStatus::Snapshot UpdateStatus::peek() const {
    std::lock_guard lock(mutex_);
    return block_;
}

void UpdateStatus::clear() {
    std::lock_guard lock(mutex_);
    // The watcher is kept and is not called for this.
    block_ = Snapshot{};
}

} // namespace kav
