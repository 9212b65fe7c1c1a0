#pragma once
// The version file of the maker's version server and what a check makes of it. The file
// is plain text holding "version=" with the newest release as a decimal number
// ("version=4.10") and optionally "info=" with the address of a page about it, ended by
// "&", white space or the end. Versions are compared as whole hundredths: the integer
// part of the number's double times 100, taken exactly, so "4.05" counts as 404 and
// "4.10" as 409.
#include <optional>
#include <string>
#include <string_view>

namespace kav {

// The release this program is.
inline constexpr std::string_view kRunningRelease = "4.05";
// The answer is searched in its first 511 bytes.
inline constexpr size_t kVersionReplyBytes = 511;

// The version number of a decimal text ("4.50" is 450); 0 when it starts with no number.
int versionNumber(std::string_view text);

struct VersionReply {
    std::optional<int> version;
    // Only an http:// or https:// address; anything else counts as none.
    std::optional<std::string> info;
};
VersionReply parseVersionReply(std::string_view text);

struct VersionDecision {
    enum class Kind { nothing, offer, upToDate } kind = Kind::nothing;
    int newVersion = 0;
    std::optional<std::string> info;
};
// A quiet check compares against the newest version the user was told of
// (`lastCheckVersion`), a manual one against the running release; only a manual check
// says that the release is up to date.
VersionDecision decideVersion(std::string_view reply, bool quiet, int lastCheckVersion);

} // namespace kav
