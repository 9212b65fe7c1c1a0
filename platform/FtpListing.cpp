#include "platform/FtpListing.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace kav::platform {
namespace {

struct Token {
    std::string_view text;
    size_t start;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// The whitespace-separated words of a line with their offsets, at most `limit` of them.
std::vector<Token> tokens(std::string_view line, size_t limit) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size() && out.size() < limit) {
        while (i < line.size() && isSpace(line[i])) ++i;
        if (i == line.size()) break;
        const size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        out.push_back({line.substr(start, i - start), start});
    }
    return out;
}

template <class T>
bool number(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int64_t yearOf(int64_t moment) {
    int64_t days = moment / 86400 - (moment % 86400 < 0);
    // Inverse of daysFromCivil, year only.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return yoe + era * 400 + (month <= 2);
}

int64_t moment(int64_t y, int m, int d, int hh, int mm) {
    return daysFromCivil(y, m, d) * 86400 + hh * 3600 + mm * 60;
}

int monthNumber(std::string_view s) {
    static constexpr std::array<std::string_view, 12> names = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() != 3) return 0;
    for (size_t i = 0; i < names.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < 3; ++k) same = same && char(s[k] | 0x20) == names[i][k];
        if (same) return int(i) + 1;
    }
    return 0;
}

// "HH:MM" into hours and minutes.
bool clockTime(std::string_view s, int& hh, int& mm) {
    const size_t colon = s.find(':');
    if (colon == std::string_view::npos) return false;
    return number(s.substr(0, colon), hh) && number(s.substr(colon + 1), mm) && hh >= 0 &&
           hh < 24 && mm >= 0 && mm < 60;
}

std::optional<FtpEntry> unixLine(std::string_view line, int64_t now) {
    const char type = line.empty() ? '\0' : line[0];
    if (type != '-' && type != 'd' && type != 'l') return std::nullopt;
    const std::vector<Token> t = tokens(line, 12);
    // Some servers leave out the group, so the date is found by its form.
    for (size_t i = 3; i + 3 < t.size(); ++i) {
        const int month = monthNumber(t[i].text);
        int day = 0;
        int64_t size = 0;
        if (!month || !number(t[i + 1].text, day) || day < 1 || day > 31 ||
            !number(t[i - 1].text, size) || size < 0)
            continue;
        FtpEntry e;
        int hh = 0, mm = 0, year = 0;
        if (clockTime(t[i + 2].text, hh, mm)) {
            int64_t y = yearOf(now);
            if (moment(y, month, day, hh, mm) > now + 86400) --y;
            e.time = moment(y, month, day, hh, mm);
        } else if (number(t[i + 2].text, year) && year >= 1970 && year <= 9999) {
            e.time = moment(year, month, day, 0, 0);
        } else {
            continue;
        }
        e.name = std::string(line.substr(t[i + 3].start));
        e.folder = type == 'd';
        e.link = type == 'l';
        if (e.link) {
            const size_t arrow = e.name.find(" -> ");
            if (arrow != std::string::npos) e.name.resize(arrow);
        }
        e.size = size;
        return e;
    }
    return std::nullopt;
}

// "01-05-27  04:46AM  <DIR>  name" or "... 1234 name".
std::optional<FtpEntry> windowsLine(std::string_view line) {
    const std::vector<Token> t = tokens(line, 4);
    if (t.size() < 4) return std::nullopt;
    const std::string_view date = t[0].text;
    int month = 0, day = 0, year = 0;
    if (date.size() < 8 || date[2] != '-' || date[5] != '-' || !number(date.substr(0, 2), month) ||
        !number(date.substr(3, 2), day) || !number(date.substr(6), year) || month < 1 ||
        month > 12 || day < 1 || day > 31)
        return std::nullopt;
    if (date.size() == 8)
        year += year < 70 ? 2000 : 1900;
    else if (date.size() != 10 || year < 1970)
        return std::nullopt;
    std::string_view clock = t[1].text;
    if (clock.size() < 3) return std::nullopt;
    const std::string_view half = clock.substr(clock.size() - 2);
    const bool pm = half == "PM" || half == "pm";
    if (!pm && half != "AM" && half != "am") return std::nullopt;
    int hh = 0, mm = 0;
    if (!clockTime(clock.substr(0, clock.size() - 2), hh, mm) || hh < 1 || hh > 12)
        return std::nullopt;
    hh = hh % 12 + (pm ? 12 : 0);
    FtpEntry e;
    if (t[2].text == "<DIR>") {
        e.folder = true;
    } else if (!number(t[2].text, e.size) || e.size < 0) {
        return std::nullopt;
    }
    e.name = std::string(line.substr(t[3].start));
    e.time = moment(year, month, day, hh, mm);
    return e;
}

} // namespace

std::optional<FtpEntry> parseFtpListLine(std::string_view line, int64_t now) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto e = unixLine(line, now)) return e;
    return windowsLine(line);
}

std::vector<FtpEntry> parseFtpListing(std::string_view text, int64_t now) {
    std::vector<FtpEntry> out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (auto e = parseFtpListLine(line, now)) out.push_back(std::move(*e));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

} // namespace kav::platform
