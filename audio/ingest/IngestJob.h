#pragma once
// The "Process Audio" job: every audio file that enters the library is queued once in the
// machine's queue file and processed in the background (level scan, cue points, MP3
// conversion) by a worker at lowest priority. The queue survives a crash: a record stays
// in it until its processing has ended, and a record that was being processed at two
// start-ups in a row is given up at the next.
//
// Several processes (player instances, kav-tool) share the queue: one worker at a time
// works on it, holding an flock on "<queue>.lock"; the others wait for it and take over
// when that process ends, however it ends, and an idle worker takes up records that a
// process queued without processing them.
#include "audio/ingest/IngestQueue.h"
#include "core/JobProgress.h"
#include "core/Registry.h"
#include "core/WorkerThread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kav {

struct IngestSetup {
    // bgalc.bin in the data root.
    std::string queuePath;
    // The player's settings.ini: autolevel and convertmp3.
    std::string settingsFile;
    // Where the encoder settings (section MP3Encoder) are kept.
    RegistryBranch encoderSettings;
    // The encoder program, looked for before each conversion; "" when not installed.
    std::function<std::string()> findEncoder;
};

class IngestJob {
public:
    // How long a stop waits for the worker.
    static constexpr int64_t kStopMs = 5000;
    // How often an idle worker looks for records that other processes queued.
    static constexpr int64_t kIdlePollMs = 2000;

    explicit IngestJob(std::string_view threadName = "kav-ingest");
    // Stops the worker; the record being processed stays queued.
    ~IngestJob();
    IngestJob(const IngestJob&) = delete;
    IngestJob& operator=(const IngestJob&) = delete;

    // The start-up step: takes `setup` for every later operation, resumes the queue left
    // by an earlier run (see IngestQueue::resume) and starts the worker, which, once the
    // queue is empty, waits at lowest priority for more (queued here, or found in the
    // file every kIdlePollMs when another process queued them).
    IngestQueue::ResumeResult resumeQueue(IngestSetup setup);

    // Appends the record to the queue and starts the worker when it is not running. False
    // before resumeQueue, for a path that does not fit a record, or when the queue file
    // cannot be written.
    bool queueForProcessing(std::string_view record);
    // Before an item's files are deleted or replaced: takes the record out of the queue
    // (without regard to case), stopping the worker first when it is processing it and
    // starting it again afterwards. True when it was queued.
    bool removeFromQueue(std::string_view record);
    // Whether the record is queued (without regard to case).
    bool isQueued(std::string_view record) const;
    // Stops the worker (up to kStopMs); the record being processed stays queued.
    void stopProcessing();

    struct Counters {
        int64_t queued = 0;  // this run's records (queued here or found at resume)
        int64_t done = 0;    // of them, processed
        int64_t failed = 0;  // records that failed since the job was made (not cleared)
        bool busy = false;   // the worker has work (or waits for another process's worker)
        std::string current; // the record being processed, "" when none
    };
    // queued and done return to 0 when the queue empties.
    Counters counters() const;
    // Waits up to timeoutMs until the worker has no work; true when idle.
    bool waitIdle(int64_t timeoutMs);

    // Told the heading "Process Audio", each record as the step and the fraction done,
    // and every error, on the worker's thread. Null: nobody is told.
    void setProgress(std::shared_ptr<JobProgress> progress);

private:
    struct State;
    static void work(WorkerThread::Stop& stop, const std::shared_ptr<State>& state);
    void kick();

    std::shared_ptr<State> state_;
    WorkerThread worker_;
};

// The job of this process, which every part that adds audio to the library queues to.
IngestJob& ingestJob();

} // namespace kav
