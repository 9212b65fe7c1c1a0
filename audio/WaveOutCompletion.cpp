#include "audio/WaveOutCompletion.h"

#include "platform/ThreadPriority.h"

namespace kav {
namespace {

constexpr int64_t kSliceMs = 1000;

} // namespace

WaveOutCompletion::WaveOutCompletion()
    : handoff_(std::make_shared<Handoff>()),
      thread_("kav-complete",
              [handoff = handoff_](WorkerThread::Stop& stop) { body(*handoff, stop); }) {}

void WaveOutCompletion::start(std::shared_ptr<WaveOutRun> run) {
    {
        std::lock_guard lock(handoff_->mutex);
        handoff_->run = std::move(run);
    }
    thread_.start(platform::ThreadPriority::normal);
}

bool WaveOutCompletion::stop(int64_t timeoutMs) {
    if (thread_.stop(timeoutMs)) return true;
    thread_.shutdown(0);
    return false;
}

void WaveOutCompletion::body(Handoff& handoff, WorkerThread::Stop& stop) {
    std::shared_ptr<WaveOutRun> run;
    {
        std::lock_guard lock(handoff.mutex);
        run = std::move(handoff.run);
    }
    if (!run) return;
    WaveOutSession& s = *run->session;
    run->priority.setCompletionThread(platform::currentThreadId());
    // A detached run ends the thread even when its stop was missed (see the filler).
    while (!stop.stopRequested() && run->attached()) {
        stop.waitStopOr(*s.bufferDone, kSliceMs);
        s.bufferDone->reset();
        step(*run);
    }
    run->priority.setCompletionThread(0);
}

int WaveOutCompletion::step(WaveOutRun& run) {
    WaveOutSession& s = *run.session;
    int count = 0;
    for (;;) {
        WaveOutSession::Block& b = s.blocks[size_t(run.ring.doneIndex())];
        if (b.free.load(std::memory_order_acquire) || !b.header.done()) break;
        s.position.store(b.header.user, std::memory_order_release);
        // Heard once the sound card has played what it still holds.
        if (s.clock)
            s.blockPlayed(int64_t(b.header.samples) / s.channels(), s.device().unheardFrames(),
                          s.clock->nowMs());
        s.setLevels(b.channels, b.levels);
        b.free.store(true, std::memory_order_release);
        s.bufferFreed.set();
        run.priority.blockFreed();
        s.positionChanged = true;
        s.post();
        run.ring.takenBack();
        ++count;
    }
    return count;
}

} // namespace kav
