#pragma once
// The disc lookup dialogue of the CDDB protocol: greeting, hello, query, read, quit. It
// runs over a line link so that the same dialogue serves a TCP server and a test script.
#include "create/CdInfo.h"
#include "core/JobProgress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

inline constexpr std::string_view kCddbHello = "cddb hello undef localhost KAV 4.05";
inline constexpr uint16_t kCddbDefaultPort = 8880;
inline constexpr int kCddbWaitMs = 10000;
inline constexpr size_t kCddbLineChars = 259;

class CddbLink {
public:
    virtual ~CddbLink() = default;
    // Sends the line and a line feed.
    virtual bool sendLine(std::string_view line) = 0;
    // The next line (without line feed and carriage returns, cut to 259 characters);
    // false on a time-out, the end of the stream or an error.
    virtual bool readLine(std::string& line) = 0;
};

enum class CddbOutcome : uint8_t {
    found,   // the record was filled
    noMatch, // the server said 202
    failed,  // any other failure: the record keeps what it had
};

// Looks the disc up and fills title, artist, category, year and track titles. A reply
// that breaks off leaves the rest of the record as it was.
CddbOutcome lookUpDisc(CddbLink& link, const CdToc& toc, CdInfo& info);

struct CddbServer {
    std::string host;
    uint16_t port = kCddbDefaultPort;
};
// "host" or "host:port" (a bracketed "[v6]:port" too); nothing for an empty host or a port
// that is not 1..65535.
std::optional<CddbServer> parseCddbServer(std::string_view text);

// Connects to the server and runs the dialogue; a server that cannot be reached is
// `failed`. The step line shows the server while it connects; a stop asked for through
// `progress` ends every wait.
CddbOutcome lookUpDiscAt(const CddbServer& server, const CdToc& toc, CdInfo& info,
                         JobProgress& progress);

} // namespace kav
