/*
 * Converts between the queue file's bytes and an IngestQueueFile. Parser and writer go through the
 * same fields in the same order, so a change of layout has to be made in both.
 */
#include "audio/ingest/IngestQueueFile.h"

#include "core/LittleEndianReader.h"
#include "core/LittleEndianWriter.h"

namespace kav {

std::optional<IngestQueueFile> parseIngestQueue(std::span<const std::byte> bytes) {
    LittleEndianReader in(bytes);
    const uint16_t version = in.u16();
    IngestQueueFile queue;
    queue.resumeCount = in.u16();
    const uint32_t recordBytes = in.u32();
    // A header cut short is caught here once, after all three reads.
    if (!in.ok() || version != kIngestQueueVersion || recordBytes != kIngestRecordBytes)
        return std::nullopt;
    queue.records.reserve(in.remaining() / kIngestRecordBytes);
    // Of 600 bytes after the header, two records are read and the last 80 bytes ignored.
    while (in.remaining() >= kIngestRecordBytes)
        queue.records.emplace_back(in.text(kIngestRecordBytes, kIngestMaxPathChars));
    return queue;
}

std::string ingestQueueBytes(const IngestQueueFile& queue) {
    std::string out(kIngestHeaderBytes + queue.records.size() * kIngestRecordBytes, '\0');
    LittleEndianWriter w(std::as_writable_bytes(std::span(out.data(), out.size())));
    w.u16(kIngestQueueVersion);
    w.u16(queue.resumeCount);
    w.u32(kIngestRecordBytes);
    for (const std::string& r : queue.records) w.text(r, kIngestRecordBytes, kIngestMaxPathChars);
    return out;
}

} // namespace kav
