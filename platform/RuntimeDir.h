#pragma once
// The runtime folder of a data root: where the start lock and the instance sockets live.
// It is "<dataRoot>/run", so players of two data roots never meet and no other user can
// take its place, and it is open only to its owner and group (the service user and the
// desktop users share the data root's group). When a socket name inside it would not fit
// a socket address, the folder is reached through a descriptor this process holds open
// ("/proc/self/fd/<n>"), which is short whatever the data root.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace kav::platform {

// The longest path a Unix socket address holds (sun_path less its terminator).
inline constexpr size_t kMaxSocketPathChars = 107;

// Move-only: it holds the folder open, and `path` may reach it only through that.
struct RuntimeDir {
    RuntimeDir() = default;
    ~RuntimeDir();
    RuntimeDir(RuntimeDir&& other) noexcept;
    RuntimeDir& operator=(RuntimeDir&& other) noexcept;
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;

    // Takes `folderFd`, the open folder that `path` names.
    RuntimeDir(std::string path, int folderFd) : path(std::move(path)), fd_(folderFd) {}

    // The folder to name sockets and the lock in; empty when there is none. Valid while
    // this object lives.
    std::string path;
    std::string error; // why there is none, one line
    bool ok() const { return !path.empty(); }

private:
    int fd_ = -1;
};

// "<dataRoot>/run" (the data root normalised, without a trailing "/").
std::string runtimeDirPath(std::string_view dataRoot);

// The runtime folder, created (mode 2770) when missing and checked: a folder of ours gets
// mode 2770 back when it has lost it; one of another user is refused when it is open to
// every user; a link or anything but a folder is refused. `longestFileName` decides
// whether `path` is the folder's own path or the descriptor's.
RuntimeDir prepareRuntimeDir(std::string_view dataRoot, size_t longestFileName);

// The runtime folder as it stands, created or changed in nothing: error when it is
// missing or fails the checks above. For clients, which have nothing to say to a player
// that never made one.
RuntimeDir findRuntimeDir(std::string_view dataRoot, size_t longestFileName);

} // namespace kav::platform
