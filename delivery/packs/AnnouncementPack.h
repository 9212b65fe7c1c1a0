#pragma once
// Loading a packed announcement file (".ann" or ".wef"): its list replaces the supplier's
// announcements in the Announcements folder, with their scheduling attributes, scripts and
// audio; announcements the user made stay as they are.
#include "delivery/packs/PackHost.h"

#include <string>
#include <string_view>

namespace kav {

inline constexpr std::string_view kLoadAnnTitle = "Load Ann File";
inline constexpr std::string_view kLoadingWefStep = "Loading WEF File";
// The page the version error sends the user to.
inline constexpr std::string_view kPlayerDownloadPage = "https://www.orlenfeld.example/download";

// The refusals, each given to the progress's error and the System Log.
std::string announcementOpenError(std::string_view path);
inline constexpr std::string_view kAnnHeaderReadError = "File Read Error - unable to read header";
std::string announcementVersionError();
inline constexpr std::string_view kAnnListLengthError =
    "File Header Length Error. It is most likely that the file you are attempting to load is "
    "corrupt.";
inline constexpr std::string_view kAnnChecksumError =
    "Process(ProcessLoadWEFFile) file extension read or checksum error";

// Loads the file as a job under `load.progress` (the step line kLoadingWefStep, no
// fraction). kPackLoaded; kPackStopped when a stop was asked for; kPackFailed when the
// file was refused (nothing changed) or its audio was cut short or damaged (the list is
// applied and the good blocks loaded, but no announcement is removed).
int loadAnnouncementPack(std::string_view path, const PackLoad& load);

} // namespace kav
