#pragma once
// Applying a packed KAV folder to the library: the index beside copies of item trios says
// which items to delete from and copy into the Music and Announcements folders.
#include "delivery/packs/PackHost.h"

#include <string_view>

namespace kav {

inline constexpr std::string_view kLoadKavHeading = "Load KAV File";

// Applies the index as a job under `load.progress` (heading kLoadKavHeading, a step line
// per stage, the weighted fraction). kPackLoaded when applied; kPackStopped when a stop was
// asked for (the work done stays done, a player suspended for a deletion runs again);
// kPackFailed, with the error told to the progress and the System Log, when the index
// cannot be read (nothing is changed) or an added item is missing from the folder (the
// items there are added, nothing is deleted).
int loadKavPack(std::string_view indexPath, const PackLoad& load);

} // namespace kav
