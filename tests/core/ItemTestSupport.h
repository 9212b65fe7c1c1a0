#pragma once
// Helpers of the item record tests: a time zone set for one test, small files.
#include "platform/LocalTime.h"
#include "tests/core/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace kav::test {

// Central European time with its daylight-saving rule, spelled out so no zone files are
// needed.
inline constexpr const char* kBerlinZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// Sets TZ for one test and puts the old value back.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
    }
    ~ScopedZone() {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
    }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    std::optional<std::string> old_;
};

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The moment of a local date and time in the zone in force.
inline int64_t localMomentOf(int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0) {
    platform::LocalFields f;
    f.year = year;
    f.month = month;
    f.day = day;
    f.hour = hour;
    f.minute = minute;
    f.second = second;
    return platform::localMoment(f).value_or(-1);
}

} // namespace kav::test
