#pragma once
// The ingest queue file on disk, shared by every process of the machine. Every change is
// a read-modify-write under the file's write lock (an flock that holds across processes,
// with an in-process mutex) and reaches the disk by atomic replace, so a reader takes no
// lock and sees the old queue or the new one, never a torn one, and two processes that
// change it at once both keep their change.
#include "audio/ingest/IngestQueueFile.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class IngestQueue {
public:
    explicit IngestQueue(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Appends a record, creating the file when missing and starting a fresh queue over
    // bytes that are not one. False for an empty path or one over 259 characters, or
    // when the file cannot be written (the queue is then as it was).
    bool append(std::string_view record);

    // The queue as it stands: nothing when there is no file or its header is not valid.
    std::optional<IngestQueueFile> read() const;
    // The records (none when there is no valid queue).
    std::vector<std::string> records() const;
    // Whether a record equals `record` without regard to case.
    bool contains(std::string_view record) const;

    // Removes every record equal to `record` (without regard to case); true when there was
    // one and the queue was written. A queue left without records is deleted.
    bool remove(std::string_view record);

    // After `record` was processed (done or failed): the first record equal to it goes,
    // normally the head, and the resume count returns to 0; a queue left without records
    // is deleted. False when the record was no longer queued (removed meanwhile) or the
    // queue could not be written.
    bool complete(std::string_view record);

    // When the queue holds no record: deletes the file (a valid header alone, or bytes
    // that are not a queue) and runs `whileLocked` before the lock is let go, so that
    // nobody appends in between. False (and nothing run) when a record is queued.
    bool finishIfEmpty(const std::function<void()>& whileLocked);

    enum class Resume {
        nothing,     // no queue file, or one that cannot be read
        deleted,     // not a valid queue, or no record: deleted
        resumed,     // valid: the resume count rose by one
        workerAlive, // a live worker holds the queue: left as it was
        droppedHead, // the head had been resumed too often: it went, the rest stays
    };
    struct ResumeResult {
        Resume outcome = Resume::nothing;
        std::string dropped; // the record given up on
        size_t records = 0;  // records queued afterwards
    };
    // The start-up step. The count rises by one at each start-up while no live worker
    // holds the queue (`workerAlive`, asked only when there are records) and returns to 0
    // when a record is completed; when it would reach kMaxResumes the head record (the one
    // being processed at each crash) is dropped and the count starts again at 0.
    static constexpr int kMaxResumes = 2;
    ResumeResult resume(const std::function<bool()>& workerAlive);

private:
    // Writes `queue`, or deletes the file when it holds no record. Under the write lock.
    bool store(const IngestQueueFile& queue);

    std::string path_;
};

} // namespace kav
