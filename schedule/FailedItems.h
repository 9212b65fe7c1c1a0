#pragma once
// Items whose audio could not be played: selection passes them over until the record or
// its audio file changes (is replaced, repaired, or gets another audio type). Shared by the
// engine, which notes failures on the audio thread, and the scheduler.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace kav {

class FailedItems {
public:
    void markFailed(std::string_view record);
    // Whether the record failed and nothing of it has changed since; a changed one is
    // forgotten.
    bool isFailed(std::string_view record);
    bool empty() const;

private:
    // What tells that the files changed: their times and sizes (-1 for a missing file).
    struct Stamp {
        std::filesystem::file_time_type recordTime{};
        int64_t recordSize = -1;
        std::string audio;
        std::filesystem::file_time_type audioTime{};
        int64_t audioSize = -1;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    static Stamp stampOf(std::string_view record);

    mutable std::mutex mutex_;
    std::map<std::string, Stamp, std::less<>> failed_;
};

} // namespace kav
