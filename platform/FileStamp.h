#pragma once
// What tells one version of a file from another without reading it: its inode, size and
// change and modification times (to the nanosecond). A file replaced whole gets a new inode.
#include <cstdint>
#include <string>

namespace kav::platform {

struct FileStamp {
    bool exists = false;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// A path that cannot be looked at gives a stamp that does not exist.
FileStamp fileStamp(const std::string& path);

// True when the folder's file system lists a file renamed over another where the old one
// stood (ext4, tmpfs, XFS replace the entry in place); false when unknown.
bool renameKeepsListingOrder(const std::string& folder);

} // namespace kav::platform
