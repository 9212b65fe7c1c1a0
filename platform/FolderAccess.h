#pragma once
// Opening a data folder to the service account and the desktop users alike.
#include <string_view>

namespace kav::platform {

// Makes the folder group-shared: mode 2775 (setgid, so everything below takes the folder's
// group) and a default ACL that gives the group read and write on every file and folder
// created inside, whatever the creator's umask. Only the owner (or root) may do this;
// every failure is ignored, as is a file system without ACLs. Others may read, not write.
void openAccessForAll(std::string_view folder);

} // namespace kav::platform
