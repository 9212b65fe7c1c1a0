/*
 * Turns single reply lines into a code, a match or a field of the disc record, keeping no state
 * between calls. applyCddbReadLine picks the field by the line's key and gets the year out of an
 * extended disc text through cddbYear.
 */
#include "create/CddbReply.h"

#include <charconv>

namespace kav {
namespace {

// "<key>=value" or "<key><k>=value" with k 0..255; the value, and k (-1 without one).
std::optional<std::string_view> keyValue(std::string_view line, std::string_view key,
                                         bool numbered, int& index) {
    index = -1;
    if (line.substr(0, key.size()) != key) return std::nullopt;
    line.remove_prefix(key.size());
    if (numbered) {
        int k = 0;
        const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), k);
        if (ec != std::errc() || end == line.data()) return std::nullopt;
        line.remove_prefix(size_t(end - line.data()));
        // A number outside 0..255 still counts as a matched key: "TTITLE300=x" returns its value
        // with index -2, which the caller's k >= 0 test then drops.
        index = (k >= 0 && k <= 255) ? k : -2;
    }
    if (line.empty() || line.front() != '=') return std::nullopt;
    return line.substr(1);
}

} // namespace

int cddbReplyCode(std::string_view line) {
    int code = 0;
    // Parsing stops at the first non-digit, so "200 rock" gives 200, while a leading blank gives
    // -1.
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), code);
    if (ec != std::errc() || end == line.data() || code < 0) return -1;
    return code;
}

std::optional<CddbMatch> parseCddbMatch(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Without a blank the whole text becomes the category and the disc id stays empty.
    const size_t blank = text.find(' ');
    CddbMatch m;
    m.category = std::string(text.substr(0, blank));
    if (m.category.empty()) return std::nullopt;
    if (blank != std::string_view::npos) {
        std::string_view rest = text.substr(blank + 1);
        m.discId = std::string(rest.substr(0, rest.find(' ')));
    }
    return m;
}

int cddbYear(std::string_view extended) {
    const size_t at = extended.find("YEAR");
    // "YEAR: 1999" has its digits 6 characters on; the size test makes sure that at least one
    // character is left there.
    if (at == std::string_view::npos || extended.size() <= at + 6) return 0;
    std::string_view digits = extended.substr(at + 6);
    int year = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), year);
    return (ec == std::errc() && end != digits.data()) ? year : 0;
}

void applyCddbReadLine(CdInfo& info, std::string_view line) {
    int k = -1;
    if (auto v = keyValue(line, "DTITLE", false, k)) {
        // Only the first separator splits: "A / B / C" gives artist "A" and title "B / C". Without
        // one the artist is emptied, not kept.
        const size_t sep = v->find(" / ");
        if (sep == std::string_view::npos) {
            info.artist.clear();
            info.title = std::string(*v);
        } else {
            info.artist = std::string(v->substr(0, sep));
            info.title = std::string(v->substr(sep + 3));
        }
    } else if (auto t = keyValue(line, "TTITLE", true, k)) {
        if (k >= 0 && size_t(k) < info.tracks.size()) info.tracks[size_t(k)].title = std::string(*t);
    } else if (auto e = keyValue(line, "EXTD", false, k)) {
        info.extended = std::string(*e);
        // A text without a year gives 0, which leaves a year already in the record alone.
        if (const int year = cddbYear(*e)) info.year = year;
    } else if (auto x = keyValue(line, "EXTT", true, k)) {
        if (k >= 0 && size_t(k) < info.tracks.size()) info.tracks[size_t(k)].extended = std::string(*x);
    }
}

} // namespace kav
