#pragma once
// The lines of an FTP LIST reply, as Unix-style servers (ls -l) and Windows servers
// (MM-DD-YY HH:MMAM) write them. Lines of neither form ("total 12", blank lines) give
// nothing. Names are taken as the server sends them; isPlainFileName says which of them
// may become a local file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

struct FtpEntry {
    std::string name;
    bool folder = false;
    bool link = false;
    int64_t size = -1; // bytes; -1 when not given
    // The listed last-write time as seconds since 1970, read as UTC (what servers send
    // unless told otherwise); 0 when the line gives none. A Unix line gives minutes only.
    int64_t time = 0;
};

// One line (without its CR LF). `now` decides the year of a Unix date that gives none:
// the latest such date not more than a day after `now`.
std::optional<FtpEntry> parseFtpListLine(std::string_view line, int64_t now);

// Every entry of a whole reply (lines ended by LF or CR LF).
std::vector<FtpEntry> parseFtpListing(std::string_view text, int64_t now);

// A name that is one file in one folder: not empty, at most 255 bytes, no "/", "\" or
// control character, not "." or "..". A name from a server that is not plain is never
// used as a local file name.
bool isPlainFileName(std::string_view name);

} // namespace kav::platform
