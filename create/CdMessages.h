#pragma once
// What the Load CD Tracks dialog tells the user about a drive and a disc it read.
#include "create/CdJobs.h"

#include <string>
#include <string_view>
#include <vector>

namespace kav {

inline constexpr std::string_view kNoCdDrives =
    "No CD-ROM drives have been detected. If you do have a CD-ROM drive installed but see this "
    "message, please read the Help topic relating to Loading CD Tracks.";
inline constexpr std::string_view kNotAudioCd =
    "The disc you have inserted in the selected drive is not a proper audio CD (i.e. the files "
    "are not of .cda format). There is no guarantee that KAV will be able to properly rip "
    "tracks from this disc.";
inline constexpr std::string_view kNoCddbMatch = "No CDDB match found";
inline constexpr std::string_view kCddbFailed =
    "The operation failed when trying to access the freeDB Internet server.";

// In order: a first track that is data, not audio; the server's "no match"; a first track
// that is still "Track 01" after a lookup (none is made without a server). Nothing for a read that failed.
std::vector<std::string_view> cdDiscMessages(const CdDiscRead& read);

// "%d:%.2d", minutes and seconds.
std::string cdDurationText(int seconds);

} // namespace kav
