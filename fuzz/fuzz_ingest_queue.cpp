// The ingest queue file on any bytes: its parser, and every queue operation that reads the
// file and writes it back (records, contains, complete, remove, resume, append), without a
// crash, a read outside a buffer, or a file left that is not a valid queue.
#include "audio/ingest/IngestQueue.h"
#include "fuzz/ScratchRoot.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// What an operation that wrote the queue left is no file or a valid queue of whole records.
void checkLeft(const kav::IngestQueue& queue) {
    std::ifstream in(queue.path(), std::ios::binary);
    if (!in) return;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    check(kav::parseIngestQueue(std::as_bytes(std::span(bytes.data(), bytes.size()))).has_value());
    check((bytes.size() - kav::kIngestHeaderBytes) % kav::kIngestRecordBytes == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    const auto bytes = std::as_bytes(std::span(data, size));
    const std::optional<IngestQueueFile> parsed = parseIngestQueue(bytes);
    if (parsed) {
        check(size >= kIngestHeaderBytes);
        check(parsed->records.size() == (size - kIngestHeaderBytes) / kIngestRecordBytes);
        for (const std::string& r : parsed->records) {
            check(r.size() <= kIngestMaxPathChars);
            check(r.find('\0') == std::string::npos);
        }
        // What is written reads back the same.
        const std::string again = ingestQueueBytes(*parsed);
        const auto reread = parseIngestQueue(std::as_bytes(std::span(again.data(), again.size())));
        check(reread && reread->records == parsed->records &&
              reread->resumeCount == parsed->resumeCount);
    } else {
        check(size < kIngestHeaderBytes || data[0] != 1 || data[1] != 0 || data[4] != 4 ||
              data[5] != 1 || data[6] != 0 || data[7] != 0);
    }

    static const kav::fuzz::ScratchRoot root("ingest");
    IngestQueue queue(root.path() + "/bgalc.bin");
    writeBytes(queue.path(), data, size);
    const std::vector<std::string> records = queue.records();
    check(records.size() == (parsed ? parsed->records.size() : 0));
    (void)queue.contains("/Music/A.raf");
    if (!records.empty()) {
        check(queue.complete(records.front()));
        checkLeft(queue);
    }
    writeBytes(queue.path(), data, size);
    if (queue.remove(records.empty() ? std::string("/x.raf") : records.back())) checkLeft(queue);
    writeBytes(queue.path(), data, size);
    const IngestQueue::ResumeResult resumed = queue.resume(nullptr);
    check((resumed.outcome == IngestQueue::Resume::deleted) == records.empty());
    checkLeft(queue);
    writeBytes(queue.path(), data, size);
    check(queue.append("/Music/New.raf"));
    checkLeft(queue);
    const std::vector<std::string> after = queue.records();
    check(!after.empty() && after.back() == "/Music/New.raf");
    return 0;
}
