#pragma once
// Keeps the library within bounds: removes expired items and, when the disk is short of
// space or the library too large, the oldest music track. At most one item per step.
#include "core/LogSink.h"
#include "schedule/ScheduleContext.h"

#include <cstdint>
#include <string_view>

namespace kav {

enum AutoDeleteMode : int { kAutoDeleteMbBelow = 0, kAutoDeleteTracksAbove = 1 };

// Free space for an ordinary user on the drive of `folder` in whole megabytes, at most
// 4194303 (just under 4 TB); 16384 when it cannot be asked.
int64_t freeSpaceMb(std::string_view folder);

// Mode 0: free space of the Music folder below `value` MB; mode 1: more than `value`
// records in it; any other mode: false.
bool autoDeleteRuleHolds(std::string_view musicFolder, int mode, int value);

// One auto-delete step, each removal logged to the System Log. Returns true when an item
// was deleted.
bool autoDelete(const ScheduleContext& ctx, LogSink& log);

} // namespace kav
