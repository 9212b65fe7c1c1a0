#pragma once
// The update job's status block: what the download procedure reports (heading, step line,
// fraction, the first error of the run), kept under a lock of its own for a watcher on
// another thread, who is told of every change and reads the block when it likes. The job
// writes; the watcher takes the changes (the flags and the error are cleared as it takes
// them, so an error is shown once).
#include "core/JobProgress.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace kav {

class UpdateStatus final : public JobProgress {
public:
    enum Change : uint32_t {
        kHeadingChanged = 1,
        kStepChanged = 2,
        kErrorPresent = 4,
    };
    struct Snapshot {
        uint32_t changes = 0;
        double fraction = 0;
        std::string heading;
        std::string step;
        std::string error;
    };

    // `stop` answers stopRequested().
    explicit UpdateStatus(std::function<bool()> stop = {}) : stop_(std::move(stop)) {}

    // Called (on the job's thread, without the lock) after every change; empty: nobody
    // watches.
    void setWatcher(std::function<void()> notify);

    void setHeading(std::string_view text) override;
    void setStep(std::string_view text) override;
    void setFraction(double fraction) override;
    // Kept only when no error is present: the first of the run is the one shown.
    void reportError(std::string_view text) override;
    bool stopRequested() override { return stop_ && stop_(); }

    // The block with its change flags, which are then cleared along with the error.
    Snapshot take();
    // The block as it is, changing nothing.
    Snapshot peek() const;
    // A new run: the texts, fraction, flags and error start empty.
    void clear();

private:
    void notify();

    const std::function<bool()> stop_;
    mutable std::mutex mutex_;
    Snapshot block_;
    std::function<void()> watcher_;
};

} // namespace kav
