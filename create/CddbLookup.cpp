/*
 * Looks one disc up by alternating sent commands and read replies over whatever line link it is
 * given. lookUpDiscAt opens the connection, wraps it in a link and hands that to lookUpDisc, which
 * queries with the disc's toc, settles on one match and reads its record. The caller's CdInfo
 * changes only once the record's closing line has arrived. Connecting, sending and reading over
 * TCP all watch the same stop request.
 */
#include "create/CddbLookup.h"

#include "create/CddbReply.h"
#include "create/DiscId.h"
#include "platform/TcpConnection.h"

#include <charconv>

namespace kav {
namespace {

// A failed read and a code outside 200..299 look the same to the caller.
bool replyOk(CddbLink& link, std::string& line) {
    return link.readLine(line) && cddbCodeOk(cddbReplyCode(line));
}

// Keeps references to the connection and the progress object, so both must outlive it.
class TcpCddbLink final : public CddbLink {
public:
    TcpCddbLink(platform::TcpConnection& c, JobProgress& p)
        : c_(c), cancelled_([&p] { return p.stopRequested(); }) {}
    bool sendLine(std::string_view line) override {
        return c_.sendAll(std::string(line) + "\n", kCddbWaitMs, cancelled_);
    }
    bool readLine(std::string& line) override {
        return c_.readLine(line, kCddbWaitMs, kCddbLineChars, cancelled_);
    }

private:
    platform::TcpConnection& c_;
    platform::TcpConnection::Cancelled cancelled_;
};

} // namespace

CddbOutcome lookUpDisc(CddbLink& link, const CdToc& toc, CdInfo& info) {
    std::string line;
    // The server speaks first: its greeting has to be read before hello goes out, or every later
    // reply would be one line behind.
    if (!replyOk(link, line)) return CddbOutcome::failed;
    if (!link.sendLine(kCddbHello) || !replyOk(link, line)) return CddbOutcome::failed;
    if (!link.sendLine(cddbQueryLine(toc)) || !link.readLine(line)) return CddbOutcome::failed;
    const int code = cddbReplyCode(line);
    // The 200 branch cuts the line at offset 4, and substr would throw on a bare "200", so shorter
    // lines are refused here.
    if (!cddbCodeOk(code) || line.size() < 4) return CddbOutcome::failed;
    CddbMatch match;
    if (code == 202) {
        link.sendLine("cddb quit");
        return CddbOutcome::noMatch;
    }
    if (code == 211) {
        // The matches of a 211 reply follow on lines of their own and the first one is used. An
        // empty list fails: "." parses as a category without a disc id. The other lines must still
        // be read off, or they would be taken for the reply to the read command.
        if (!link.readLine(line)) return CddbOutcome::failed;
        auto first = parseCddbMatch(line);
        if (!first || first->discId.empty()) return CddbOutcome::failed;
        match = *first;
        // The other close matches, up to the list's end.
        while (line != ".")
            if (!link.readLine(line)) return CddbOutcome::failed;
    } else if (code == 200) {
        // Here the match stands on the code line itself: "200 rock 940aac0d Name" gives the
        // category rock. The id for the read command is computed from the toc, not taken from the
        // reply.
        auto m = parseCddbMatch(std::string_view(line).substr(4));
        if (!m) return CddbOutcome::failed;
        match.category = m->category;
        match.discId = discIdText(cddbDiscId(toc));
    } else {
        return CddbOutcome::failed;
    }
    if (!link.sendLine("cddb read " + match.category + " " + match.discId))
        return CddbOutcome::failed;
    // A line starting with a dot has no code and would fail the test below, so such lines are
    // skipped first.
    do {
        if (!link.readLine(line)) return CddbOutcome::failed;
    } while (!line.empty() && line.front() == '.');
    if (!cddbCodeOk(cddbReplyCode(line))) return CddbOutcome::failed;
    // A copy of the caller's record, so that fields the reply does not mention keep their values.
    CdInfo named = info;
    named.category = match.category;
    for (;;) {
        if (!link.readLine(line)) return CddbOutcome::failed;
        if (!line.empty() && line.front() == '.') break;
        applyCddbReadLine(named, line);
    }
    info = std::move(named);
    link.sendLine("cddb quit");
    return CddbOutcome::found;
}

std::optional<CddbServer> parseCddbServer(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    CddbServer s;
    std::string_view host = text, port;
    bool hasPort = false;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
            hasPort = true;
        }
    } else if (const size_t colon = text.rfind(':');
               colon != std::string_view::npos && text.find(':') == colon) {
        // Reached only with exactly one colon. A bare "::1" has more, so it stays whole as the
        // host and gets the default port.
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        hasPort = true;
    }
    if (host.empty()) return std::nullopt;
    s.host = std::string(host);
    if (hasPort) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The number must fill the whole port text, so "80x" and an empty port are refused; the
        // range test comes before the narrowing to 16 bits.
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
            return std::nullopt;
        s.port = uint16_t(value);
    }
    return s;
}

CddbOutcome lookUpDiscAt(const CddbServer& server, const CdToc& toc, CdInfo& info,
                         JobProgress& progress) {
    progress.setHeading("Connected to freedb server");
    progress.setStep(server.host);
    platform::TcpConnection c = platform::TcpConnection::connect(
        server.host, server.port, kCddbWaitMs, [&progress] { return progress.stopRequested(); });
    if (!c.isOpen()) return CddbOutcome::failed;
    TcpCddbLink link(c, progress);
    return lookUpDisc(link, toc, info);
}

} // namespace kav
