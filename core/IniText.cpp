// Text forms of the INI value encodings. The readers accept anything: they are applied to
// files that users and other programs edit by hand.
#include "core/Ini.h"

#include <algorithm>
#include <cstdio>

namespace kav {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int32_t clampInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Like "%d" of scanf: white space, an optional sign, then at least one digit. Moves `s`
// past what it read; nothing when there is no digit. Out-of-range values saturate.
std::optional<int64_t> scanInt(std::string_view& s) {
    std::string_view t = s;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' ||
                          t.front() == '\r' || t.front() == '\v' || t.front() == '\f'))
        t.remove_prefix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || !isDigit(t.front())) return std::nullopt;
    int64_t v = 0;
    while (!t.empty() && isDigit(t.front())) {
        v = std::min<int64_t>(v * 10 + (t.front() - '0'), int64_t(1) << 40);
        t.remove_prefix(1);
    }
    s = t;
    return negative ? -v : v;
}

} // namespace

int32_t parseIniInt(std::string_view text) {
    auto v = scanInt(text);
    return v ? clampInt32(*v) : 0;
}

bool parseIniBool(std::string_view text) { return !text.empty() && text.front() == 't'; }

int32_t parseIniTime(std::string_view text) {
    int64_t parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (text.empty() || text.front() != ':') break;
            text.remove_prefix(1);
        }
        auto v = scanInt(text);
        if (!v) break;
        parts[i] = *v;
    }
    return clampInt32(parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

Db parseIniDb(std::string_view text) {
    int minuses = 0;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c == '-') {
            ++minuses;
        } else if (isDigit(c)) {
            magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), 1000);
        }
    }
    if (minuses >= 2) return kDbSilence;
    int64_t v = minuses == 1 ? -magnitude : magnitude;
    return Db(std::clamp<int64_t>(v, kDbSilence, 127));
}

std::string formatIniTime(int32_t seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2d:%.2d:%.2d", int(seconds / 3600), int(seconds / 60 % 60),
                  int(seconds % 60));
    return buf;
}

std::string formatIniDb(Db value) {
    if (value <= kDbSilence) return "--dB";
    return std::to_string(std::min(value, 127)) + "dB";
}

std::string indexedKey(std::string_view base, int index, std::string_view suffix) {
    std::string key(base);
    key += std::to_string(index);
    key += suffix;
    return key;
}

} // namespace kav
