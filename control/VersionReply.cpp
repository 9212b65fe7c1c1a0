/*
 * Turns the version server's reply into a decision without any I/O. parseVersionReply picks the
 * fields out of the raw text, versionNumber makes whole hundredths of the decimal, and
 * decideVersion compares. The running release goes through the same conversion as the reply, so
 * rounding down affects both alike.
 */
#include "control/VersionReply.h"

#include "core/Text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kav {

int versionNumber(std::string_view text) {
    // Digits with at most one dot are handed on, so "4.1.7" reads as 4.1 and a leading sign gives
    // 0.
    size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    double value = 0;
    const auto [stop, ec] =
        std::from_chars(text.data(), text.data() + end, value, std::chars_format::fixed);
    // A number too large for a double also gives 0, while one that only exceeds int is capped
    // below.
    if (ec != std::errc() || stop == text.data()) return 0;
    // The whole part of the exact product: the text's double times 100 may round up to a
    // whole number the exact product stays below (4.05 gives 404.99999..., not 405).
    double hundredths = std::floor(value * 100);
    // fma rounds only once, so a negative remainder shows that the plain product was rounded up to
    // the whole number.
    if (hundredths == value * 100 && std::fma(value, 100, -hundredths) < 0) hundredths -= 1;
    if (!(hundredths < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(hundredths);
}

VersionReply parseVersionReply(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kVersionReplyBytes));
    VersionReply reply;
    constexpr std::string_view kVersion = "version=";
    constexpr std::string_view kInfo = "info=";
    if (const size_t at = text.find(kVersion); at != std::string_view::npos)
        reply.version = versionNumber(text.substr(at + kVersion.size()));
    if (const size_t at = text.find(kInfo); at != std::string_view::npos) {
        std::string_view rest = text.substr(at + kInfo.size());
        size_t end = 0;
        while (end < rest.size() && rest[end] != '&' &&
               static_cast<unsigned char>(rest[end]) > 0x20 && rest[end] != 0x7f)
            ++end;
        const std::string_view address = rest.substr(0, end);
        auto startsNoCase = [&](std::string_view prefix) {
            return address.size() > prefix.size() &&
                   equalsNoCase(address.substr(0, prefix.size()), prefix);
        };
        if (startsNoCase("http://") || startsNoCase("https://")) reply.info = std::string(address);
    }
    return reply;
}

VersionDecision decideVersion(std::string_view text, bool quiet, int lastCheckVersion) {
    VersionDecision d;
    const VersionReply reply = parseVersionReply(text);
    // Below 100 is below release 1.00 and includes the 0 of unreadable text; the decision then
    // stays nothing, even for a manual check.
    if (!reply.version || *reply.version < 100) return d;
    const int compared = quiet ? lastCheckVersion : versionNumber(kRunningRelease);
    if (compared < 100) return d;
    d.newVersion = *reply.version;
    if (d.newVersion > compared) {
        d.kind = VersionDecision::Kind::offer;
        d.info = reply.info;
    } else if (!quiet) {
        d.kind = VersionDecision::Kind::upToDate;
    }
    return d;
}

} // namespace kav
