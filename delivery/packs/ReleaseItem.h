#pragma once
// Taking a library item out of use before its files are replaced or deleted.
#include "core/Clock.h"
#include "delivery/packs/PackHost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

// The expiry a released item gets: 1 January 1973, long past, so no scheduler picks it.
inline constexpr Moment kReleasedExpire = 94'608'000;
inline constexpr int64_t kAudioCloseStepMs = 200;
// Longest wait for another party to let go of an item's audio file. Past it the files are
// replaced anyway: the holder keeps the file it has open, and the player's thread is never
// held for ever by a file another program keeps open.
inline constexpr int64_t kAudioCloseWaitMs = 30'000;
inline constexpr std::string_view kWaitForAudioStep = "Wait for Audio File Close";

// What releaseItem changed, so that a load stopped before the item's files change can
// give the item back as it was.
struct ReleasedItem {
    std::string record;
    bool expireWritten = false;
    std::optional<std::string> oldExpire; // the raw text, nothing when the key was missing
    bool wasQueued = false;
};

// Writes expire = kReleasedExpire into an existing record (a name with no record gets
// none), removes the item from the playlist and the ingest queue, and waits while its audio
// file is held open (step line kWaitForAudioStep, every kAudioCloseStepMs, at most
// waitLimitMs). True when a stop request ended the wait; the caller makes its own stop test
// afterwards whatever it returned.
bool releaseItem(std::string_view record, const PackLoad& load, ReleasedItem* undo = nullptr,
                 int64_t waitLimitMs = kAudioCloseWaitMs);

// Waits while the record's audio file is held open; true when a stop request ended it.
bool waitForAudioClose(std::string_view record, const PackLoad& load, int64_t waitLimitMs);

// Puts back what releaseItem changed: the old expire value and the queue entry.
void undoRelease(const ReleasedItem& released, const PackLoad& load);

} // namespace kav
