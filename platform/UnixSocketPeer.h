#pragma once
// Who may talk to a player through its socket: the player's own user, root, and the
// members of the group of the folder the socket lies in (the folder's mode lets in no
// one else; this check holds even if the mode is loosened).
#include "platform/UnixSocket.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kav::platform {

// The rule itself: `peerGroups` are all the groups of the peer's user.
bool peerAllowed(const PeerCredentials& peer, uint32_t ownUid, uint32_t folderGroup,
                 std::span<const uint32_t> peerGroups);

// The rule for this process and the group of `folder`, looking up the peer's groups in
// the user database. False when the folder cannot be read.
bool peerAllowedInFolder(const PeerCredentials& peer, std::string_view folder);

// Every group of user `uid` (its primary group `gid` first); just `gid` when the user is
// not in the database.
std::vector<uint32_t> groupsOfUser(uint32_t uid, uint32_t gid);

} // namespace kav::platform
