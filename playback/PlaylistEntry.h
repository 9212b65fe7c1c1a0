#pragma once
// One playlist entry: a library item, a temporary audio file or a command. The same record
// is stored in .bpl files as 272 little-endian bytes (PlaylistFile.h).
#include "core/Clock.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

enum EntryKind : uint32_t { kEntryFile = 0, kEntryTemporary = 13, kEntryCommand = 14 };
enum EntryCategory : uint32_t {
    kCategoryAnnouncement = 0,
    kCategoryMusic = 1,
    kCategoryCommand = 14,
};

inline constexpr std::string_view kPlayerStopText = "-- KAV Player Will Stop at This Point";
inline constexpr std::string_view kPlayerRestartText = "-- KAV Player Will Restart at This Point";

inline constexpr size_t kEntryPathBytes = 260; // 259 characters and the terminator
inline constexpr uint32_t kEmptyEntryFlags = 0xFF;

struct PlaylistEntry {
    std::array<char, kEntryPathBytes> path{}; // always zero-terminated
    uint32_t flags = kEmptyEntryFlags;         // bits 0-3 kind, bits 4-7 category
    int32_t durationMs = 0;
    Moment playAt = 0; // 0 or the moment the entry must start; 32 bits in .bpl files

    uint32_t kind() const { return flags & 0xF; }
    uint32_t category() const { return (flags >> 4) & 0xF; }
    void setKind(uint32_t kind, uint32_t category) { flags = (kind & 0xF) | ((category & 0xF) << 4); }
    bool isFile() const { return kind() == kEntryFile; }
    bool isTemporary() const { return kind() == kEntryTemporary; }
    bool isCommand() const { return kind() == kEntryCommand; }

    std::string_view pathText() const;
    // Cut at 259 characters; the rest of the buffer is zeroed.
    void setPath(std::string_view text);
    // The file name of path without folder and last extension; for commands the whole text.
    std::string displayName() const;

    friend bool operator==(const PlaylistEntry&, const PlaylistEntry&) = default;
};

// A file entry for a record: durationMs = itemPlayLengthMs(record).
PlaylistEntry makeItemEntry(uint32_t category, std::string_view record, Moment playAt);
// A command entry (kPlayerStopText, kPlayerRestartText): kind and category 14.
PlaylistEntry makeCommandEntry(std::string_view text);
// A temporary-file entry (remote announcement audio); the file goes with the entry.
PlaylistEntry makeTemporaryEntry(std::string_view audioPath);

// The display name of a path: its file name without its last extension.
std::string entryDisplayName(std::string_view path);

} // namespace kav
