// A version server's answer on any bytes: read from its first 511 bytes only, an offered
// page is always an http(s) address without white space, and a quiet check never says
// that the release is up to date.
#include "control/VersionReply.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kav;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const VersionReply reply = parseVersionReply(text);
    if (reply.version && *reply.version < 0) std::abort();
    if (reply.info) {
        const std::string& a = *reply.info;
        if (a.size() > kVersionReplyBytes) std::abort();
        std::string head = a.substr(0, 8);
        for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (head.rfind("http://", 0) != 0 && head != "https://") std::abort();
        for (char c : a)
            if (static_cast<unsigned char>(c) <= 0x20 || c == '&') std::abort();
    }
    // Bytes after the first 511 change nothing.
    if (size > kVersionReplyBytes &&
        parseVersionReply(text.substr(0, kVersionReplyBytes)).version != reply.version)
        std::abort();
    if (decideVersion(text, true, 404).kind == VersionDecision::Kind::upToDate) std::abort();
    return 0;
}
