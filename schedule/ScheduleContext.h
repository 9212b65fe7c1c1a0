#pragma once
// Where a scheduling pass finds its settings, library and playlist.
#include "core/Clock.h"
#include "core/LogSink.h"
#include "core/RecordCache.h"
#include "schedule/FailedItems.h"
#include "schedule/PlaylistView.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kav {

// Counts what passes read, so the cost of a pass can be measured.
struct PassCounters {
    uint64_t recordsOpened = 0;
};

struct ScheduleContext {
    std::string settingsFile;
    std::string announcementsFolder;
    std::string musicFolder;
    // The current time (first-seen track history, auto-delete) and the millisecond tick
    // count (the rotation test).
    const Clock& clock;
    PlaylistView& playlist;
    PassCounters* counters = nullptr;
    // Where a pass reports trouble (System Log); none: not reported.
    LogSink* log = nullptr;
    // Items whose audio could not be played; selection passes them over.
    FailedItems* failed = nullptr;
    // The folders' records kept between passes; none: every pass reads every record.
    RecordCache* announcementRecords = nullptr;
    RecordCache* musicRecords = nullptr;
    // Told of an announcement whose exact time came while it was not valid (its dates,
    // weekdays or daily window): the record, the moment, why. None: nobody is told.
    std::function<void(std::string_view record, Moment due, std::string_view reason)> dueNotPlayed;

    void countRecordOpened() const {
        if (counters) ++counters->recordsOpened;
    }
    bool passedOver(std::string_view record) const {
        return failed && !failed->empty() && failed->isFailed(record);
    }
};

} // namespace kav
