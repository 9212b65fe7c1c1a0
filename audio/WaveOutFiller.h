#pragma once
// The filler thread of a WaveOutPlayer: reads the source block by block, converts each to
// 16 bits and hands it to the device, waits while the device holds all 64, and reports the
// end once the last block has played. It starts the completion thread of its run and, on
// its way out, stops it and resets the device.
//
// Its body owns shares of everything it uses: the run (and through it the session and the
// source) and the completion thread. A filler stuck in a driver call outlives the player on
// that memory; the stop that timed out detached its run, so when the call returns the
// thread ends without touching the source, the player or the device again.
#include "audio/WaveOutCompletion.h"
#include "audio/WaveOutRun.h"
#include "core/WorkerThread.h"

#include <memory>
#include <mutex>

namespace kav {

class WaveOutFiller {
public:
    enum class Fill { handedOver, queueFull, endOfSource, detached };

    explicit WaveOutFiller(std::shared_ptr<WaveOutCompletion> completion);
    WaveOutFiller(const WaveOutFiller&) = delete;
    WaveOutFiller& operator=(const WaveOutFiller&) = delete;

    // Starts the thread on `run` at normal priority, unless it is running.
    void start(std::shared_ptr<WaveOutRun> run);
    // Asks the thread to end and waits up to timeoutMs. False when it did not end: it is
    // then given up and left to end on its own (the caller detaches its run).
    bool stop(int64_t timeoutMs);

    // The thread's steps, shared with a player driven by hand.
    // Every block free, the ring and the priority rule at their start.
    static void begin(WaveOutRun& run);
    // Fills and hands over the next block when it is free and the source has frames left.
    static Fill step(WaveOutRun& run);
    // True when the device has given back the last block handed over (or none was).
    static bool lastHandedFree(const WaveOutRun& run);

private:
    struct Shared {
        explicit Shared(std::shared_ptr<WaveOutCompletion> thread)
            : completion(std::move(thread)) {}
        std::mutex mutex;
        std::shared_ptr<WaveOutRun> run; // the run the next thread takes up
        const std::shared_ptr<WaveOutCompletion> completion;
    };
    static void body(Shared& shared, WorkerThread::Stop& stop);

    const std::shared_ptr<Shared> shared_;
    WorkerThread thread_;
};

} // namespace kav
