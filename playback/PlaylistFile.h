#pragma once
// .bpl playlist files: the entries in order, each 272 bytes (path 260, flags u32,
// durationMs i32, playAt i32; little-endian), no header, count or trailer.
#include "playback/PlaylistEntry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr size_t kBplRecordBytes = 272;

// The file layout of one entry. Path bytes after the terminator are written as zeros;
// playAt keeps its low 32 bits.
void encodeBplRecord(const PlaylistEntry& entry, std::span<std::byte, kBplRecordBytes> out);
// Byte 259 of path is forced to 0 and bytes after the terminator are ignored. playAt is read
// as unsigned 32-bit seconds (1970 .. 2106).
PlaylistEntry decodeBplRecord(std::span<const std::byte, kBplRecordBytes> in);

// Every whole record of the bytes; a partial record at the end is ignored.
std::vector<PlaylistEntry> parseBpl(std::span<const std::byte> bytes);
// Reads a file; nothing when it cannot be opened. Reads at most maxEntries records.
std::optional<std::vector<PlaylistEntry>> readBplFile(std::string_view path,
                                                      size_t maxEntries = SIZE_MAX);
// Replaces the file atomically (temporary file, sync, rename): a reader or a crash sees
// the old file or the new one.
bool writeBplFile(std::string_view path, std::span<const PlaylistEntry> entries);

} // namespace kav
