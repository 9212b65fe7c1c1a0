#pragma once
// The loop of "Recording...": each turn makes a new "Untitled" item in the folder, runs
// the Record Control dialog on it and keeps or deletes what was recorded; "Record Next"
// goes round again.
#include "core/Clock.h"
#include "create/PreviewItem.h"

#include <functional>
#include <string>
#include <string_view>

namespace kav {

inline constexpr std::string_view kRecordBaseName = "Untitled";
inline constexpr std::string_view kNoFreeRecordName =
    "No new item can be made for the recording: every name from \"Untitled\" to \"Untitled 399\" "
    "is taken in this library.";

struct RecordHooks {
    // Runs the dialog on the item; its result (RecordResult).
    std::function<int(RecordItem& item)> runDialog;
    std::function<bool(const std::string& record)> queueForProcessing;
    // A kept item: added to the window's list and selected.
    std::function<void(const std::string& record)> added;
    // A message for the user (no free name, a rename refused).
    std::function<void(std::string_view text)> tell;
};

// The records kept, in order.
std::vector<std::string> recordNewItems(std::string_view folder, const Clock& clock,
                                        const RecordHooks& hooks);

} // namespace kav
