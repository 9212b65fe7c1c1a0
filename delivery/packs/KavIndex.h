#pragma once
// The index of a packed KAV folder ("index.kav"): an INI file whose four sections list the
// item records to add to and delete from the Music and Announcements folders, and the
// flags that first empty the music library or the supplier's announcements.
#include "core/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kav {

class IniFile;

inline constexpr size_t kMaxIndexEntryChars = 258;

// One list of the index: `count` entries numbered from 0, of which those whose key is
// present are listed in index order (the rest are empty entries). Counts below 0 are 0.
struct KavIndexList {
    int32_t count = 0;
    std::vector<std::pair<int32_t, std::string>> present;
};

struct KavIndex {
    KavIndexList musicAdds;              // musadd
    KavIndexList musicDeletes;           // musdel
    KavIndexList annAdds;                // annadd
    KavIndexList annDeletes;             // anndel
    bool deleteAllMusic = false;         // musdel/all
    Moment allSafeDate = 0;              // musdel/allsafedate, 0 when none
    bool deleteAllAnnouncements = false; // anndel/all
};

// The index as the INI accessors read it: entries cut at 258 characters, booleans true
// when they begin with "t", a missing or empty date 0.
KavIndex parseKavIndex(const IniFile& ini);
// Nothing when the file is missing or cannot be read.
std::optional<KavIndex> readKavIndex(std::string_view path);

// Whether `all` of musdel applies at `now`: no safe date, or one before now.
bool deletesAllMusic(const KavIndex& index, Moment now);

// The progress weights of a load, and the total they make (0.1 when it would be 0 or less).
inline constexpr double kAnnDeleteWeight = 0.1;
inline constexpr double kMusicDeleteWeight = 0.3;
inline constexpr double kMusicAddWeight = 3.0;
inline constexpr double kAnnAddWeight = 1.0;
inline constexpr double kDeleteAllWeight = 1.0;
double kavIndexWeight(const KavIndex& index, Moment now);

} // namespace kav
