/*
 * Decides whether a connected peer may use a socket, from its credentials and the group of the
 * socket's folder. peerAllowedInFolder() gathers the facts and applies peerAllowed() twice, first
 * without and then with the groups from the user database.
 */
#include "platform/UnixSocketPeer.h"

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {

bool peerAllowed(const PeerCredentials& peer, uint32_t ownUid, uint32_t folderGroup,
                 std::span<const uint32_t> peerGroups) {
    if (peer.uid == ownUid || peer.uid == 0) return true;
    if (peer.gid == folderGroup) return true;
    return std::find(peerGroups.begin(), peerGroups.end(), folderGroup) != peerGroups.end();
}

std::vector<uint32_t> groupsOfUser(uint32_t uid, uint32_t gid) {
    std::vector<uint32_t> out{gid};
    // The strings in pw point into this buffer, so it must live until the last getgrouplist()
    // call.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid_t(uid), &pw, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr)
        return out;
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    // When the array is too small the call fails and leaves the needed number in count: with 70
    // groups the 64 slots grow to 70 and the second call fills them.
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) return out;
    }
    for (int i = 0; i < count; ++i)
        if (uint32_t(groups[size_t(i)]) != gid) out.push_back(uint32_t(groups[size_t(i)]));
    return out;
}

bool peerAllowedInFolder(const PeerCredentials& peer, std::string_view folder) {
    struct stat st {};
    // A folder that cannot be examined has no known group, so even the own user is refused.
    if (::stat(std::string(folder).c_str(), &st) != 0) return false;
    const uint32_t own = uint32_t(::geteuid());
    // The database is asked only when the cheap tests fail.
    if (peerAllowed(peer, own, uint32_t(st.st_gid), {})) return true;
    const std::vector<uint32_t> groups = groupsOfUser(peer.uid, peer.gid);
    return peerAllowed(peer, own, uint32_t(st.st_gid), groups);
}

} // namespace kav::platform
