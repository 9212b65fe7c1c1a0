/*
 * Converts between path text and an entry's fixed, zero-padded buffer, derives display names and
 * builds the three kinds of entry.
 */
#include "playback/PlaylistEntry.h"

#include "core/ItemRecord.h"

#include <algorithm>
#include <cstring>

namespace kav {

std::string_view PlaylistEntry::pathText() const {
    return std::string_view(path.data(), ::strnlen(path.data(), path.size() - 1));
}

void PlaylistEntry::setPath(std::string_view text) {
    size_t n = std::min(text.size(), path.size() - 1);
    // A terminator inside the text ends it, as it would in the stored form.
    n = std::min(n, text.substr(0, n).find('\0'));
    // Clearing the whole buffer supplies the terminator and the padding that the default
    // operator== relies on, as it compares all 260 bytes.
    path.fill('\0');
    std::memcpy(path.data(), text.data(), n);
}

std::string entryDisplayName(std::string_view p) {
    size_t slash = p.rfind('/');
    std::string_view name = slash == std::string_view::npos ? p : p.substr(slash + 1);
    // Only the last dot counts: "/music/a.b.mp3" gives "a.b".
    size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string PlaylistEntry::displayName() const {
    // Command text is no path, so a slash or dot in it must not cut it.
    if (isCommand()) return std::string(pathText());
    return entryDisplayName(pathText());
}

PlaylistEntry makeItemEntry(uint32_t category, std::string_view record, Moment playAt) {
    PlaylistEntry e;
    e.setPath(record);
    e.setKind(kEntryFile, category);
    e.durationMs = itemPlayLengthMs(record);
    e.playAt = playAt;
    return e;
}

PlaylistEntry makeCommandEntry(std::string_view text) {
    PlaylistEntry e;
    e.setPath(text);
    // The duration stays 0, so a command adds nothing to the queued total.
    e.setKind(kEntryCommand, kCategoryCommand);
    return e;
}

PlaylistEntry makeTemporaryEntry(std::string_view audioPath) {
    PlaylistEntry e;
    e.setPath(audioPath);
    e.setKind(kEntryTemporary, kCategoryAnnouncement);
    return e;
}

} // namespace kav
