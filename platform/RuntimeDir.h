#pragma once
// The runtime folder of a data root: where the start lock and the instance sockets live.
// It is derived from the data root, so players of two data roots never meet, and it is
// open only to its owner and group (the service user and the desktop users share the
// data root's group).
#include <cstddef>
#include <string>
#include <string_view>

namespace kav::platform {

// The longest path a Unix socket address holds (sun_path less its terminator).
inline constexpr size_t kMaxSocketPathChars = 107;

struct RuntimeDir {
    std::string path;  // empty when there is none
    std::string error; // why there is none, one line
    bool ok() const { return !path.empty(); }
};

// Where the runtime folder of `dataRoot` is: "<dataRoot>/run" when a file name of
// `longestFileName` characters inside it still fits a socket address; else a short
// per-user folder named by a hash of the data root, under $XDG_RUNTIME_DIR
// ("kav-<hash>") or /tmp ("kav-<uid>-<hash>"). Pure: looks at nothing but the
// environment.
std::string runtimeDirPath(std::string_view dataRoot, size_t longestFileName);

// runtimeDirPath, created when missing and checked: "<dataRoot>/run" gets mode 2770 when
// it is ours and is refused when it is open to others; a fallback folder gets mode 0700
// and is refused when someone else owns it or it is not a plain folder.
RuntimeDir prepareRuntimeDir(std::string_view dataRoot, size_t longestFileName);

// The runtime folder as it stands, created or changed in nothing: error when it is
// missing or fails the checks above. For clients, which have nothing to say to a player
// that never made one.
RuntimeDir findRuntimeDir(std::string_view dataRoot, size_t longestFileName);

} // namespace kav::platform
