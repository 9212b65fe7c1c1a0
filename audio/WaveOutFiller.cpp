#include "audio/WaveOutFiller.h"

#include "audio/SampleConvert.h"
#include "platform/ThreadPriority.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int64_t kSliceMs = 1000;
constexpr int64_t kStopWaitMs = 5000;

} // namespace

WaveOutFiller::WaveOutFiller(std::shared_ptr<WaveOutCompletion> completion)
    : shared_(std::make_shared<Shared>(std::move(completion))),
      thread_("kav-filler", [shared = shared_](WorkerThread::Stop& stop) { body(*shared, stop); }) {
}

void WaveOutFiller::start(std::shared_ptr<WaveOutRun> run) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->run = std::move(run);
    }
    thread_.start(platform::ThreadPriority::normal);
}

bool WaveOutFiller::stop(int64_t timeoutMs) {
    if (thread_.stop(timeoutMs)) return true;
    thread_.shutdown(0);
    return false;
}

void WaveOutFiller::begin(WaveOutRun& run) {
    for (WaveOutSession::Block& b : run.session->blocks) {
        b.free = true;
        b.header.clearDone();
    }
    run.ring.clear();
    run.priority.beginRun();
}

WaveOutFiller::Fill WaveOutFiller::step(WaveOutRun& run) {
    WaveOutSession& s = *run.session;
    WaveOutSession::Block& b = s.blocks[size_t(run.ring.fillIndex())];
    if (!b.free.load(std::memory_order_acquire)) {
        // The device still holds the next block: the queue is full.
        run.priority.queueFull();
        return Fill::queueFull;
    }
    size_t samples = 0;
    // A device nobody hears gets its blocks unfilled: the sources only move on.
    const bool unheard = s.device().discardsSamples();
    const bool attached = run.whileAttached([&](AudioSource& source) {
        const int64_t remaining = source.length() - source.position();
        if (remaining <= 0) return;
        const int n = int(std::min<int64_t>(remaining, s.framesPerBuffer()));
        samples = size_t(n) * size_t(s.channels());
        if (unheard)
            source.skip(n);
        else
            source.read(std::span<Sample>(run.work.data(), samples));
        b.header.user = source.position();
    });
    if (!attached) return Fill::detached;
    if (samples == 0) return Fill::endOfSource;
    // Detached during a long read: the block is not the device's any more.
    if (!run.attached()) return Fill::detached;
    b.channels = uint8_t(s.channels());
    if (unheard) {
        b.levels.fill(0);
    } else {
        const std::span<const Sample> block(run.work.data(), samples);
        samplesToPcm16WithLevels(block, s.channels(), b.header.memory.data(), b.levels);
    }
    b.header.samples = samples;
    b.free.store(false, std::memory_order_release);
    s.device().write(b.header);
    run.ring.handedOver();
    return Fill::handedOver;
}

bool WaveOutFiller::lastHandedFree(const WaveOutRun& run) {
    const int last = run.ring.lastHanded();
    return last < 0 || run.session->blocks[size_t(last)].free.load(std::memory_order_acquire);
}

void WaveOutFiller::body(Shared& shared, WorkerThread::Stop& stop) {
    std::shared_ptr<WaveOutRun> run;
    {
        std::lock_guard lock(shared.mutex);
        run = std::move(shared.run);
    }
    if (!run) return;
    WaveOutSession& s = *run->session;
    run->priority.setFillerThread(platform::currentThreadId());
    begin(*run);
    // Not for a run already detached: nothing would stop that completion thread.
    if (!run->whileAttached([&](AudioSource&) { shared.completion->start(run); })) return;
    // A thread given up on may miss its stop (a later start resets the stop event); the
    // detached run ends it all the same.
    auto going = [&] { return !stop.stopRequested() && run->attached(); };
    while (going()) {
        s.bufferFreed.reset();
        const Fill f = step(*run);
        if (f == Fill::handedOver) continue;
        if (f == Fill::queueFull) {
            stop.waitStopOr(s.bufferFreed, kSliceMs);
            continue;
        }
        if (f == Fill::detached) break;
        // End of the source: wait until the device has played the last block.
        while (going()) {
            s.bufferFreed.reset();
            if (lastHandedFree(*run)) break;
            stop.waitStopOr(s.bufferFreed, kSliceMs);
        }
        if (going()) {
            run->whileAttached([&](AudioSource&) {
                s.finished = true;
                s.post();
            });
        }
        break;
    }
    // A detached run is the player's no more: its completion thread and the device are
    // left to the player.
    if (!run->attached()) return;
    shared.completion->stop(kStopWaitMs);
    s.device().reset();
    run->priority.setFillerThread(0);
}

} // namespace kav
