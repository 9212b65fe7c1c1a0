/*
 * Turns play rows into CSV lines, one file per local day, and turns the text of such a file back
 * into rows. Writing goes from appendPlayRow through playRowLine to the small formatters; reading
 * goes from readPlayHistory through splitLine to the matching parsers, so a change to a format on
 * one side needs the same change on the other. The nine fields are known by position alone. A line
 * that does not parse is passed over and the rows around it are kept.
 */
#include "playback/PlayHistory.h"

#include "platform/File.h"
#include "platform/LocalTime.h"
#include "playback/Logs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace kav {
namespace {

// Quotes a text only when it holds a comma, a quote or a line break: a "b", c becomes "a ""b"",
// c". Each line break character turns into a space, because the reader cuts the file into lines
// before it looks at quotes.
std::string field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            out += ' ';
            continue;
        }
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Zero, a negative moment or one the platform cannot break down gives an empty field, which
// parseMomentMs reads back as 0.
std::string momentText(int64_t ms, bool withMs) {
    if (ms <= 0) return {};
    const auto f = platform::localFields(ms / 1000);
    if (!f) return {};
    char buf[40];
    if (withMs)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", f->year, f->month,
                      f->day, f->hour, f->minute, f->second, int(ms % 1000));
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f->year, f->month, f->day,
                      f->hour, f->minute, f->second);
    return buf;
}

// "YYYY-MM-DD HH:MM:SS[.mmm]" in local time; -1 when it is not one, 0 when empty.
int64_t parseMomentMs(std::string_view text) {
    if (text.empty()) return 0;
    // Exactly "YYYY-MM-DD HH:MM:SS", with ".mmm" or without: digits where digits go.
    if (text.size() != 19 && text.size() != 23) return -1;
    // As long as the longer form, so the index stays inside it for both accepted lengths.
    constexpr std::string_view kShape = "0000-00-00 00:00:00.000";
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return -1;
    }
    platform::LocalFields f;
    // sscanf needs a terminated string, which a view does not promise.
    const std::string s(text);
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &f.year, &f.month, &f.day, &f.hour,
                    &f.minute, &f.second) != 6)
        return -1;
    // The shape check has proved three digits after the dot, so stoi cannot throw here.
    const int ms = text.size() == 23 ? std::stoi(s.substr(20)) : 0;
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59 ||
        f.second > 60 || f.year < 1970 || f.year > 9999 || ms < 0)
        return -1;
    const auto moment = platform::localMoment(f);
    return moment ? *moment * 1000 + ms : -1;
}

// The fields of one CSV line; false when its quoting is broken.
bool splitLine(std::string_view line, std::vector<std::string>& out) {
    out.clear();
    std::string cur;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"' && cur.empty()) {
            // A quote opens quoting only while the field is still empty; later in an unquoted
            // field it is kept as an ordinary character.
            quoted = true;
        } else if (c == ',') {
            out.push_back(std::move(cur));
            // A moved-from string has no specified content, so it is emptied before the next
            // field.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (quoted) return false;
    // The last field has no comma after it: eight commas give nine fields, and an empty line gives
    // one empty field.
    out.push_back(std::move(cur));
    return true;
}

// The number must fill the whole text: "12x", an empty text and a value too large for the type all
// fail.
template <class Int>
bool parseInt(std::string_view text, Int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "12.345" seconds to ms.
bool parseSeconds(std::string_view text, int64_t& ms) {
    const size_t dot = text.find('.');
    int64_t whole = 0;
    int frac = 0;
    // More than a year of one item is not a row the player wrote.
    if (!parseInt(text.substr(0, dot), whole) || whole < 0 || whole > 366 * 86400) return false;
    if (dot != std::string_view::npos) {
        const std::string_view f = text.substr(dot + 1);
        // Exactly three digits, so "12.5" is refused instead of being read as 12 s and 5 ms.
        if (f.size() != 3 || !parseInt(f, frac) || frac < 0) return false;
    }
    ms = whole * 1000 + frac;
    return true;
}

} // namespace

std::string playHistoryPath(std::string_view logsFolder, Moment day) {
    return (std::filesystem::path(logsFolder) /
            (std::string(kPlayHistory) + " " + logDateText(day) + ".csv"))
        .string();
}

std::string playRowLine(const PlayRow& r) {
    char seconds[32];
    // Padded to three digits as parseSeconds demands: 12005 ms is written as 12.005.
    std::snprintf(seconds, sizeof seconds, "%lld.%03d", (long long)(r.playedMs / 1000),
                  int(r.playedMs % 1000));
    return field(r.item) + "," + field(r.kind) + "," + std::to_string(r.pair) + "," +
           std::to_string(r.device) + "," + momentText(r.audibleMs, true) + "," +
           momentText(r.scheduled * 1000, false) + "," + seconds + "," + field(r.end) + "," +
           field(r.reason);
}

bool appendPlayRow(std::string_view logsFolder, Moment day, const PlayRow& row) {
    const std::string path = playHistoryPath(logsFolder, day);
    platform::File f = platform::File::open(path, platform::File::Mode::readWrite);
    if (!f.isOpen()) return false;
    const int64_t size = f.size();
    std::string text;
    if (size <= 0) {
        text = std::string(kPlayHistoryHeader) + "\n";
    } else {
        // A row torn by a power cut stays a line of its own, which readers pass over.
        std::byte last{};
        if (f.readAt(size - 1, std::span(&last, 1)) == 1 && last != std::byte{'\n'}) text = "\n";
    }
    text += playRowLine(row) + "\n";
    if (!f.seek(size < 0 ? 0 : size)) return false;
    const bool ok = f.write(std::as_bytes(std::span(text.data(), text.size())));
    // sync comes first in the expression, so it runs even after a failed write; the result is true
    // only when both succeeded.
    return f.sync() && ok;
}

std::vector<PlayRow> readPlayHistory(std::string_view text) {
    std::vector<PlayRow> rows;
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // A last line without its line break was torn while it was written.
        if (end == std::string_view::npos) break;
        std::string_view line = text.substr(at, end - at);
        // Moved on before any check, so each continue below goes to the next line.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == kPlayHistoryHeader || !splitLine(line, fields) || fields.size() != 9) continue;
        // The writer puts no line break inside a field.
        if (std::any_of(fields.begin(), fields.end(),
                        [](const std::string& f) { return f.find('\r') != std::string::npos; }))
            continue;
        PlayRow r;
        r.item = fields[0];
        r.kind = fields[1];
        r.end = fields[7];
        r.reason = fields[8];
        // Empty moments give 0 and pass the check below; only malformed ones give -1 and drop the
        // row.
        const int64_t audible = parseMomentMs(fields[4]);
        const int64_t scheduled = parseMomentMs(fields[5]);
        if (!parseInt(fields[2], r.pair) || !parseInt(fields[3], r.device) || audible < 0 ||
            scheduled < 0 || !parseSeconds(fields[6], r.playedMs))
            continue;
        r.audibleMs = audible;
        // Back to whole seconds, the unit playRowLine multiplies by 1000.
        r.scheduled = scheduled / 1000;
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace kav
