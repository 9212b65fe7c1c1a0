/*
 * Keeps the ingest queue in one file and reads it again for each operation, so the object holds
 * nothing but the path between calls. Methods that change the queue take the write lock, load the
 * file, edit the parsed records and pass them to store; the plain readers load without the lock.
 * Storing a queue with no records deletes the file, so callers see a missing file and an empty
 * queue alike.
 */
#include "audio/ingest/IngestQueue.h"

#include "core/Text.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kav {
namespace {

// The file's bytes and their status; what a missing file or a failed read holds is empty.
struct Contents {
    platform::ReadStatus status = platform::ReadStatus::missing;
    // Empty while status is ok means the bytes were read but are not a queue. append and resume
    // may overwrite or delete such a file, but not one whose read failed.
    std::optional<IngestQueueFile> queue;
};

Contents load(const std::string& path) {
    Contents c;
    std::string bytes;
    c.status = platform::readWholeFile(path, bytes);
    if (c.status == platform::ReadStatus::ok)
        c.queue = parseIngestQueue(std::as_bytes(std::span(bytes.data(), bytes.size())));
    return c;
}

// A file that is already gone counts as success: remove sets no error for it.
bool removeFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !ec;
}

} // namespace

bool IngestQueue::store(const IngestQueueFile& queue) {
    if (queue.records.empty()) return removeFile(path_);
    return platform::replaceFile(path_, ingestQueueBytes(queue));
}

bool IngestQueue::append(std::string_view record) {
    if (record.empty() || record.size() > kIngestMaxPathChars ||
        record.find('\0') != std::string_view::npos)
        return false;
    platform::FileWriteLock lock(platform::followLink(path_));
    if (!lock.locked()) return false;
    Contents c = load(path_);
    // Storing after a failed read would replace records that could not be seen. A missing file or
    // one that is not a queue starts fresh with a resume count of 0; an existing queue keeps its
    // count.
    if (c.status == platform::ReadStatus::failed) return false;
    IngestQueueFile queue = c.queue.value_or(IngestQueueFile{});
    queue.records.emplace_back(record);
    return store(queue);
}

std::optional<IngestQueueFile> IngestQueue::read() const {
    return load(path_).queue;
}

std::vector<std::string> IngestQueue::records() const {
    std::optional<IngestQueueFile> q = read();
    return q ? std::move(q->records) : std::vector<std::string>{};
}

bool IngestQueue::contains(std::string_view record) const {
    const std::vector<std::string> all = records();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& r) { return equalsNoCase(r, record); });
}

bool IngestQueue::remove(std::string_view record) {
    platform::FileWriteLock lock(platform::followLink(path_));
    if (!lock.locked()) return false;
    Contents c = load(path_);
    if (!c.queue) return false;
    const size_t before = c.queue->records.size();
    std::erase_if(c.queue->records, [&](const std::string& r) { return equalsNoCase(r, record); });
    // Nothing matched, so the file is not rewritten. The resume count stays as it is even after a
    // removal; only complete and a dropped head reset it.
    if (c.queue->records.size() == before) return false;
    return store(*c.queue);
}

bool IngestQueue::complete(std::string_view record) {
    platform::FileWriteLock lock(platform::followLink(path_));
    if (!lock.locked()) return false;
    Contents c = load(path_);
    if (!c.queue) return false;
    auto& records = c.queue->records;
    // Exact first: two spellings of one record may both be queued.
    auto it = std::find(records.begin(), records.end(), record);
    if (it == records.end())
        it = std::find_if(records.begin(), records.end(),
                          [&](const std::string& r) { return equalsNoCase(r, record); });
    if (it == records.end()) return false;
    records.erase(it);
    // The count belongs to the record at the head, so the next one starts with its full number of
    // tries.
    c.queue->resumeCount = 0;
    return store(*c.queue);
}

bool IngestQueue::finishIfEmpty(const std::function<void()>& whileLocked) {
    platform::FileWriteLock lock(platform::followLink(path_));
    Contents c = load(path_);
    // Only a record that can be read keeps the caller working; a missing, unreadable or invalid
    // file counts as finished.
    if (c.queue && !c.queue->records.empty()) return false;
    // A file that cannot be read is left alone: it may hold records we cannot see.
    if (c.status == platform::ReadStatus::ok) removeFile(path_);
    if (whileLocked) whileLocked();
    return true;
}

IngestQueue::ResumeResult IngestQueue::resume(const std::function<bool()>& workerAlive) {
    ResumeResult result;
    platform::FileWriteLock lock(platform::followLink(path_));
    Contents c = load(path_);
    // A file that cannot be read is left for a later start that can.
    if (c.status != platform::ReadStatus::ok) return result;
    if (!c.queue || c.queue->records.empty()) {
        removeFile(path_);
        result.outcome = Resume::deleted;
        return result;
    }
    IngestQueueFile& queue = *c.queue;
    // With kMaxResumes at 2, a count of 0 becomes 1 and the head is tried again. The next start
    // finds 1, and as 1 + 1 reaches 2 it drops the head and leaves 0 for the record behind it.
    if (workerAlive && workerAlive()) {
        result.outcome = Resume::workerAlive;
    } else if (queue.resumeCount + 1 >= kMaxResumes) {
        result.outcome = Resume::droppedHead;
        result.dropped = queue.records.front();
        queue.records.erase(queue.records.begin());
        queue.resumeCount = 0;
        store(queue);
    } else {
        result.outcome = Resume::resumed;
        ++queue.resumeCount;
        store(queue);
    }
    result.records = queue.records.size();
    return result;
}

} // namespace kav
