#pragma once
// The completion thread of a WaveOutPlayer: takes the blocks the device has finished back
// in ring order, reports the position and levels of each, and frees it for the filler.
// Its body owns shares of everything it touches (the run and through it the session), so a
// thread left running when a stop times out reaches nothing that has gone.
#include "audio/WaveOutRun.h"
#include "core/WorkerThread.h"

#include <memory>
#include <mutex>

namespace kav {

class WaveOutCompletion {
public:
    WaveOutCompletion();
    WaveOutCompletion(const WaveOutCompletion&) = delete;
    WaveOutCompletion& operator=(const WaveOutCompletion&) = delete;

    // Starts the thread on `run` at normal priority, unless it is running.
    void start(std::shared_ptr<WaveOutRun> run);
    // Asks the thread to end and waits up to timeoutMs. False when it did not end: it is
    // then given up and left to end on its own.
    bool stop(int64_t timeoutMs);

    // One pass of the thread: takes back every finished block in order; how many.
    static int step(WaveOutRun& run);

private:
    // The run the next thread takes up.
    struct Handoff {
        std::mutex mutex;
        std::shared_ptr<WaveOutRun> run;
    };
    static void body(Handoff& handoff, WorkerThread::Stop& stop);

    const std::shared_ptr<Handoff> handoff_;
    WorkerThread thread_;
};

} // namespace kav
