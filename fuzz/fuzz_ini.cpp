// The INI reader on any bytes: lookups never fail, the value parsers accept anything, and
// an edit changes the key it names and no other key that was readable before.
#include "core/Ini.h"
#include "core/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

// Folds only A to Z; other bytes must match exactly.
bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

// Strips spaces and tabs only; other control characters stay.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // Short names drawn from a small alphabet meet the file's own names often.
    auto name = [&] { return in.ConsumeRandomLengthString(6); };
    std::vector<std::pair<std::string, std::string>> probes;
    for (int i = 0; i < 4; ++i) probes.emplace_back(name(), name());
    std::string section = name(), key = name(), value = in.ConsumeRandomLengthString(12);
    // The names and the value are drawn first; whatever is left becomes the file's text.
    kav::IniFile ini(in.ConsumeRemainingBytesAsString());

    std::vector<std::optional<std::string>> before;
    for (auto& [s, k] : probes) {
        auto v = ini.get(s, k);
        // Copied into strings of their own, so the edit below cannot touch the values it is
        // compared with.
        before.emplace_back(v ? std::optional<std::string>(std::string(*v)) : std::nullopt);
        if (v) {
            // The results are dropped: these three only have to return, while the dB parser must
            // also stay within -127 to 127.
            kav::parseIniInt(*v);
            kav::parseIniBool(*v);
            kav::parseIniTime(*v);
            kav::Db db = kav::parseIniDb(*v);
            if (db < -127 || db > 127) std::abort();
        }
    }

    bool ok = ini.set(section, key, value);
    bool valid = kav::IniFile::validSection(section) && kav::IniFile::validKey(key) &&
                 kav::IniFile::validValue(value);
    // Fails both ways: a valid edit refused, or an invalid one accepted.
    if (ok != valid) std::abort();
    if (ok) {
        auto v = ini.get(section, key);
        // Blanks around a value do not survive: " a " must read back as "a".
        if (!v || std::string(*v) != trimmed(value)) std::abort();
        for (size_t i = 0; i < probes.size(); ++i) {
            const auto& [s, k] = probes[i];
            // A probe that names the edited key may change, so it is skipped. Case and outer
            // blanks do not count: "AB " and "ab" are the same name.
            if (equalNoCase(trimmed(s), trimmed(section)) && equalNoCase(trimmed(k), trimmed(key)))
                continue;
            auto now = ini.get(s, k);
            std::optional<std::string> after =
                now ? std::optional<std::string>(std::string(*now)) : std::nullopt;
            // Absent counts as a value too: a probe that found nothing before must still find
            // nothing.
            if (after != before[i]) std::abort();
        }
        // The key was just read back, so remove() has to report success.
        if (!ini.remove(section, key)) std::abort();
    }
    return 0;
}
