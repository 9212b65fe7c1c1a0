#pragma once
// One run of a WaveOutPlayer's filler, from its start to the stop, seek or end of source
// that ends it: the session it fills, the source it reads, where the two threads stand in
// the block ring and the priority rule between them. The player, the filler and the
// completion thread each hold a share.
//
// A stop that times out detaches the run: the source goes back to the player, and a thread
// that comes back from the driver afterwards finds the run detached and ends without
// reading the source, reporting, or calling the device again.
#include "audio/BlockRing.h"
#include "audio/FillerPriority.h"
#include "audio/SourceRef.h"
#include "audio/WaveOutSession.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kav {

class WaveOutRun {
public:
    WaveOutRun(std::shared_ptr<WaveOutSession> runSession, SourceRef runSource)
        : session(std::move(runSession)), work(session->samplesPerBuffer()),
          source_(std::move(runSource)) {}

    // Runs `use(source)` unless the run is detached; false when it is. Nothing else of
    // the filler touches the source or reports while this runs, so once detach() has
    // returned true no call of the run reaches the source or the player.
    template <class Use>
    bool whileAttached(Use&& use) {
        std::lock_guard lock(mutex_);
        if (detached_.load(std::memory_order_relaxed)) return false;
        use(*source_);
        return true;
    }
    bool attached() const { return !detached_.load(std::memory_order_acquire); }

    // Lets go of the run: it is detached at once, and its share of the source is dropped
    // when the filler is not inside a read. False when the filler stayed in one for all
    // of waitMs: the source is then left to it until the read returns.
    bool detach(int64_t waitMs);

    const std::shared_ptr<WaveOutSession> session;
    BlockRing<WaveOutSession::kBlocks> ring;
    FillerPriority priority;
    // The filler's samples of one block before conversion.
    std::vector<Sample> work;

private:
    std::mutex mutex_;
    SourceRef source_;
    std::atomic<bool> detached_{false};
};

} // namespace kav
