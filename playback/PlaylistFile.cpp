#include "playback/PlaylistFile.h"

#include "core/LittleEndianReader.h"
#include "core/LittleEndianWriter.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileLock.h"

#include <array>
#include <string>

namespace kav {

void encodeBplRecord(const PlaylistEntry& entry, std::span<std::byte, kBplRecordBytes> out) {
    LittleEndianWriter w(out);
    w.text(entry.pathText(), kEntryPathBytes, kEntryPathBytes - 1);
    w.u32(entry.flags);
    w.i32(entry.durationMs);
    // The file keeps 32 bits of the moment; read back as unsigned they last until 2106.
    w.u32(uint32_t(uint64_t(entry.playAt) & 0xFFFFFFFFu));
}

PlaylistEntry decodeBplRecord(std::span<const std::byte, kBplRecordBytes> in) {
    LittleEndianReader r(in);
    PlaylistEntry e;
    // Byte 259 is the terminator whatever it holds, and bytes after the first zero are
    // ignored: the in-memory path is zero after it.
    e.setPath(r.text(kEntryPathBytes, kEntryPathBytes - 1));
    e.flags = r.u32();
    e.durationMs = r.i32();
    e.playAt = Moment(r.u32());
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
