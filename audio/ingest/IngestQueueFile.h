#pragma once
// The bytes of the ingest queue file bgalc.bin, shared by every player of the machine:
// little-endian version (1) and resume count (16 bits each) and record size (32 bits, 260),
// then 260-byte records, each the full path of an item record ended by a zero byte (what
// follows the zero means nothing). The first record is the one being processed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr uint16_t kIngestQueueVersion = 1;
inline constexpr uint32_t kIngestRecordBytes = 260;
inline constexpr size_t kIngestHeaderBytes = 8;
// A record path leaves room for its terminator.
inline constexpr size_t kIngestMaxPathChars = kIngestRecordBytes - 1;

struct IngestQueueFile {
    // Start-ups at which the queue was resumed since a record was last completed.
    uint16_t resumeCount = 0;
    std::vector<std::string> records;
};

// The queue the bytes hold; nothing when the header is missing or is not version 1 with
// 260-byte records. A last record cut short is not a record. A record without its zero
// byte reads as its first 259 characters.
std::optional<IngestQueueFile> parseIngestQueue(std::span<const std::byte> bytes);

// The file's bytes: the header and one zero-padded record per path. A path longer than 259
// characters is cut (callers refuse such paths before they get here).
std::string ingestQueueBytes(const IngestQueueFile& queue);

} // namespace kav
