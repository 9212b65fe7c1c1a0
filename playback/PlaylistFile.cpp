/*
 * Translates entries to and from fixed-size records and moves whole lists of them between memory
 * and disk. Reading decodes one record at a time up to a limit; writing encodes the full list in
 * memory first, then locks and replaces the target in one step.
 */
#include "playback/PlaylistFile.h"

#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileLock.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kav {
namespace {

constexpr size_t kFlagsAt = kEntryPathBytes;
constexpr size_t kDurationAt = kFlagsAt + 4;
constexpr size_t kPlayAtAt = kDurationAt + 4;
// 260 + 4 + 4 + 4 = 272: a changed field size fails the build instead of silently shifting the
// file layout.
static_assert(kPlayAtAt + 4 == kBplRecordBytes);

// Shifts make the byte order independent of the machine: 300 (0x12C) is stored as 2C 01 00 00.
void putU32(std::byte* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::byte((v >> (8 * i)) & 0xFF);
}

uint32_t getU32(const std::byte* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(p[i]) << (8 * i);
    return v;
}

} // namespace

void encodeBplRecord(const PlaylistEntry& entry, std::span<std::byte, kBplRecordBytes> out) {
    std::fill(out.begin(), out.end(), std::byte{0});
    std::string_view text = entry.pathText();
    // pathText() has at most 259 bytes, so the last path byte stays zero as terminator.
    std::memcpy(out.data(), text.data(), text.size());
    putU32(out.data() + kFlagsAt, entry.flags);
    putU32(out.data() + kDurationAt, uint32_t(entry.durationMs));
    // The file keeps 32 bits of the moment; read back as unsigned they last until 2106.
    putU32(out.data() + kPlayAtAt, uint32_t(uint64_t(entry.playAt) & 0xFFFFFFFFu));
}

PlaylistEntry decodeBplRecord(std::span<const std::byte, kBplRecordBytes> in) {
    PlaylistEntry e;
    std::memcpy(e.path.data(), in.data(), kEntryPathBytes);
    e.path[kEntryPathBytes - 1] = '\0';
    // Bytes after the terminator are ignored: the in-memory path is zero after it.
    size_t len = ::strnlen(e.path.data(), kEntryPathBytes);
    // Leftover bytes would make entries with the same path compare unequal.
    std::fill(e.path.begin() + std::ptrdiff_t(len), e.path.end(), '\0');
    e.flags = getU32(in.data() + kFlagsAt);
    e.durationMs = int32_t(getU32(in.data() + kDurationAt));
    e.playAt = Moment(getU32(in.data() + kPlayAtAt));
    return e;
}

std::vector<PlaylistEntry> parseBpl(std::span<const std::byte> bytes) {
    std::vector<PlaylistEntry> entries;
    entries.reserve(bytes.size() / kBplRecordBytes);
    // 600 bytes give records at 0 and 272; the next would end at 816, so the last 56 bytes are
    // left.
    for (size_t at = 0; at + kBplRecordBytes <= bytes.size(); at += kBplRecordBytes)
        entries.push_back(decodeBplRecord(bytes.subspan(at).first<kBplRecordBytes>()));
    return entries;
}

std::optional<std::vector<PlaylistEntry>> readBplFile(std::string_view path, size_t maxEntries) {
    platform::File f = platform::File::open(path, platform::File::Mode::read);
    if (!f.isOpen()) return std::nullopt;
    std::vector<PlaylistEntry> entries;
    std::array<std::byte, kBplRecordBytes> record;
    while (entries.size() < maxEntries) {
        int64_t n = f.read(record);
        // The signed comparison also ends the loop on a negative result. An empty file gives an
        // empty list, not nullopt.
        if (n < int64_t(kBplRecordBytes)) break; // a partial record at the end is ignored
        entries.push_back(decodeBplRecord(record));
    }
    return entries;
}

bool writeBplFile(std::string_view path, std::span<const PlaylistEntry> entries) {
    std::string bytes(entries.size() * kBplRecordBytes, '\0');
    for (size_t i = 0; i < entries.size(); ++i) {
        auto out = std::as_writable_bytes(std::span(bytes)).subspan(i * kBplRecordBytes);
        encodeBplRecord(entries[i], out.first<kBplRecordBytes>());
    }
    // The lock and the replacement must use the same resolved path, or they would concern
    // different files.
    std::string target = platform::followLink(path);
    platform::FileWriteLock lock(target);
    if (!lock.locked()) return false;
    return platform::replaceFile(target, bytes);
}

} // namespace kav
