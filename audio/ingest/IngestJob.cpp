#include "audio/ingest/IngestJob.h"

#include "audio/ingest/IngestItem.h"
#include "core/Event.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "core/Text.h"
#include "platform/RunLock.h"

#include <condition_variable>
#include <mutex>

namespace kav {

struct IngestJob::State {
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::shared_ptr<const IngestSetup> setup; // null before resumeQueue
    std::shared_ptr<JobProgress> progress;
    Counters counters;
    // Set when records were queued: wakes an idle worker.
    Event work{Event::Reset::automatic};

    std::shared_ptr<const IngestSetup> currentSetup() const {
        std::lock_guard lock(mutex);
        return setup;
    }
    std::shared_ptr<JobProgress> currentProgress() const {
        std::lock_guard lock(mutex);
        return progress;
    }
    void setIdle() {
        {
            std::lock_guard lock(mutex);
            counters.busy = false;
            counters.current.clear();
        }
        idle.notify_all();
    }
};

namespace {

std::string workerLockPath(const std::string& queuePath) {
    return queuePath + ".lock";
}

IngestOptions optionsOf(const IngestSetup& setup) {
    IngestOptions o;
    o.autoLevel = readKey(setup.settingsFile, setting::autoLevel);
    o.convertMp3 = readKey(setup.settingsFile, setting::convertMp3);
    if (o.convertMp3) {
        o.encoder = readEncoderSettings(setup.encoderSettings);
        if (setup.findEncoder) o.encoderProgram = setup.findEncoder();
    }
    return o;
}

bool headIs(const IngestQueue& queue, const std::string& record) {
    const std::optional<IngestQueueFile> file = queue.read();
    return file && !file->records.empty() && file->records.front() == record;
}

// Whether a live worker (in this process or another) holds the queue's worker lock.
bool workerAlive(const std::string& queuePath) {
    platform::RunLock lock = platform::RunLock::open(workerLockPath(queuePath));
    if (!lock.isOpen()) return false;
    if (!lock.tryAcquire()) return true;
    lock.release();
    return false;
}

} // namespace

IngestJob::IngestJob(std::string_view threadName)
    : state_(std::make_shared<State>()),
      worker_(threadName, [state = state_](WorkerThread::Stop& stop) { work(stop, state); }) {}

IngestJob::~IngestJob() {
    stopProcessing();
}

IngestJob& ingestJob() {
    static IngestJob job;
    return job;
}

void IngestJob::work(WorkerThread::Stop& stop, const std::shared_ptr<State>& st) {
    const auto stopTest = [&stop] { return stop.stopRequested(); };
    Event never;
    // The head of a queue that could not be written: the idle worker does not take it up
    // again by itself.
    std::string stuck;
    for (;;) {
        // Taken afresh at each wake-up: a change of instance gives new settings.
        const std::shared_ptr<const IngestSetup> setup = st->currentSetup();
        if (!setup) {
            st->setIdle();
            return;
        }
        IngestQueue queue(setup->queuePath);
        // One worker of the machine at a time; one that cannot even open the lock file
        // works without it rather than not at all.
        platform::RunLock machineLock = platform::RunLock::open(workerLockPath(queue.path()));
        while (machineLock.isOpen() && !machineLock.tryAcquire()) {
            if (stop.waitStopOr(never, 200)) {
                st->setIdle();
                return;
            }
        }
        // Records queued from here on are either read below or wake the idle worker.
        st->work.reset();
        for (;;) {
            const std::optional<IngestQueueFile> file = queue.read();
            if (!file || file->records.empty()) {
                // Decided under the queue's write lock, so that a record appended now is
                // either seen here or wakes the idle worker.
                const bool finished = queue.finishIfEmpty([&] {
                    machineLock.release();
                    {
                        std::lock_guard lock(st->mutex);
                        st->counters.queued = 0;
                        st->counters.done = 0;
                    }
                    st->setIdle();
                });
                if (finished) break;
                continue;
            }
            const std::string record = file->records.front();
            {
                std::lock_guard lock(st->mutex);
                st->counters.current = record;
            }
            std::shared_ptr<JobProgress> progress = st->currentProgress();
            if (progress) {
                progress->setHeading("Process Audio");
                progress->setStep(itemDisplayName(record));
            }
            const IngestErrorReport report = [&progress](std::string_view text) {
                if (progress) progress->reportError(text);
            };
            const IngestResult result =
                processIngestItem(record, optionsOf(*setup), stopTest, report);
            if (result == IngestResult::stopped) {
                st->setIdle();
                return;
            }
            // A record taken out meanwhile (removeFromQueue of another process) is gone
            // already; nothing else is removed in its place.
            const bool completed = queue.complete(record);
            double fraction = 1.0;
            {
                std::lock_guard lock(st->mutex);
                ++st->counters.done;
                if (result == IngestResult::failed) ++st->counters.failed;
                st->counters.current.clear();
                if (st->counters.queued > st->counters.done)
                    fraction = double(st->counters.done) / double(st->counters.queued);
            }
            if (progress) progress->setFraction(fraction);
            if (!completed && headIs(queue, record)) {
                // The queue cannot be written (a full disk): rather than process the item
                // again and again, wait until more is queued.
                stuck = record;
                machineLock.release();
                st->setIdle();
                break;
            }
        }
        // Idle: woken by a record queued here, or finding one that another process
        // queued (and left to whichever worker of the machine takes it).
        for (;;) {
            const bool woken = stop.waitStopOr(st->work, kIdlePollMs);
            if (stop.stopRequested()) return;
            if (woken) break;
            const std::vector<std::string> records = queue.records();
            if (!records.empty() && records.front() != stuck) break;
        }
        std::lock_guard lock(st->mutex);
        st->counters.busy = true;
    }
}

void IngestJob::kick() {
    {
        std::lock_guard lock(state_->mutex);
        state_->counters.busy = true;
    }
    state_->work.set();
    worker_.start(ThreadPriority::lowest);
}

IngestQueue::ResumeResult IngestJob::resumeQueue(IngestSetup setup) {
    auto shared = std::make_shared<const IngestSetup>(std::move(setup));
    {
        std::lock_guard lock(state_->mutex);
        // A worker already running keeps the queue it works on; a new queue path takes
        // effect at its next start.
        state_->setup = shared;
    }
    IngestQueue queue(shared->queuePath);
    IngestQueue::ResumeResult r = queue.resume([&] { return workerAlive(shared->queuePath); });
    {
        std::lock_guard lock(state_->mutex);
        state_->counters.queued += int64_t(r.records);
        if (r.outcome == IngestQueue::Resume::droppedHead) ++state_->counters.failed;
    }
    // Also with nothing queued: the idle worker takes up what other processes queue.
    kick();
    return r;
}

bool IngestJob::queueForProcessing(std::string_view record) {
    const std::shared_ptr<const IngestSetup> setup = state_->currentSetup();
    if (!setup) return false;
    if (!IngestQueue(setup->queuePath).append(record)) return false;
    {
        std::lock_guard lock(state_->mutex);
        ++state_->counters.queued;
    }
    kick();
    return true;
}

bool IngestJob::removeFromQueue(std::string_view record) {
    const std::shared_ptr<const IngestSetup> setup = state_->currentSetup();
    if (!setup) return false;
    bool processing;
    {
        std::lock_guard lock(state_->mutex);
        processing =
            !state_->counters.current.empty() && equalsNoCase(state_->counters.current, record);
    }
    if (processing) worker_.stop(kStopMs);
    IngestQueue queue(setup->queuePath);
    const bool found = queue.remove(record);
    if (processing && !queue.records().empty()) kick();
    return found;
}

bool IngestJob::isQueued(std::string_view record) const {
    const std::shared_ptr<const IngestSetup> setup = state_->currentSetup();
    return setup && IngestQueue(setup->queuePath).contains(record);
}

void IngestJob::stopProcessing() {
    worker_.stop(kStopMs);
    state_->setIdle();
}

IngestJob::Counters IngestJob::counters() const {
    std::lock_guard lock(state_->mutex);
    return state_->counters;
}

bool IngestJob::waitIdle(int64_t timeoutMs) {
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return !state_->counters.busy; });
}

void IngestJob::setProgress(std::shared_ptr<JobProgress> progress) {
    std::lock_guard lock(state_->mutex);
    state_->progress = std::move(progress);
}

} // namespace kav
