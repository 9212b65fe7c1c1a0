/*
 * Asks the kernel about a path with stat and statfs, and turns a failure of either into the
 * cautious answer: a stamp that does not exist, or false.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>
#include <sys/vfs.h>

namespace kav::platform {

FileStamp fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    FileStamp s;
    s.exists = true;
    s.inode = uint64_t(st.st_ino);
    s.size = int64_t(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    s.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.changedNs = int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return s;
}

bool renameKeepsListingOrder(const std::string& folder) {
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0) return false;
    constexpr unsigned long kExt4 = 0xEF53, kTmpfs = 0x01021994, kXfs = 0x58465342;
    const unsigned long type = static_cast<unsigned long>(fs.f_type);
    return type == kExt4 || type == kTmpfs || type == kXfs;
}

} // namespace kav::platform
