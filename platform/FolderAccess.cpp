#include "platform/FolderAccess.h"

#include <array>
#include <cstdint>
#include <endian.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace kav::platform {
namespace {

// The kernel's little-endian wire form of an access list.
void putEntry(std::string& out, uint16_t tag, uint16_t perm) {
    posix_acl_xattr_entry e{};
    e.e_tag = htole16(tag);
    e.e_perm = htole16(perm);
    e.e_id = htole32(uint32_t(ACL_UNDEFINED_ID));
    out.append(reinterpret_cast<const char*>(&e), sizeof e);
}

} // namespace

void openAccessForAll(std::string_view folder) {
    std::string path(folder);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (::chmod(path.c_str(), S_ISGID | S_IRWXU | S_IRWXG | S_IROTH | S_IXOTH) != 0) return;

    std::string acl;
    posix_acl_xattr_header h{};
    h.a_version = htole32(POSIX_ACL_XATTR_VERSION);
    acl.append(reinterpret_cast<const char*>(&h), sizeof h);
    constexpr uint16_t rwx = ACL_READ | ACL_WRITE | ACL_EXECUTE;
    putEntry(acl, ACL_USER_OBJ, rwx);
    putEntry(acl, ACL_GROUP_OBJ, rwx);
    putEntry(acl, ACL_OTHER, ACL_READ | ACL_EXECUTE);
    // Fails with EOPNOTSUPP where the file system keeps no ACLs: the mode bits stand.
    ::setxattr(path.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0);
}

} // namespace kav::platform
