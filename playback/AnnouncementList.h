#pragma once
// "annlist.dat" of the remote announcement folder: the announcements offered for manual
// play, in list order, for remote clients to show. Little-endian:
//   0  i32  reserved, 0
//   4  i32  time of writing, seconds since 1970
//   8  292 bytes per announcement:
//        0   u32  1 when the announcement's confirmplay is on, else 0
//        4   32   display name, at most 31 characters, zero-filled
//        36  256  script text, its first 255 characters, zero-filled; empty without one
#include "core/Clock.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr std::string_view kAnnouncementListFile = "annlist.dat";
inline constexpr size_t kAnnouncementListHeaderBytes = 8;
inline constexpr size_t kAnnouncementListEntryBytes = 292;

struct AnnouncementListEntry {
    bool confirm = false;
    std::string name;
    std::string script;
};

// The entries from the records of an Announcements folder at moment `now`: for each
// order from 0 up, the first record enumerated with that order (records without an
// order are left out), unless its manualplay is off or its expire is a full date at or
// before `now` (a yearly expire never hides one).
std::vector<AnnouncementListEntry> announcementListEntries(std::string_view announcementsFolder,
                                                           Moment now);

// The file's bytes. Longer names and scripts are cut; a script ends at its first zero byte.
std::string encodeAnnouncementList(const std::vector<AnnouncementListEntry>& entries, Moment now);

} // namespace kav
