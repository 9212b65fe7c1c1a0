#pragma once
// The file operations of the library windows on their list: adding audio files and folders,
// rename, duplicate and delete with their checks and questions, and the new items made by
// synthesised speech. Questions and warnings go to the controller's view; copies report
// through a JobProgress (the "Load File" progress dialog on the desktop). Everything runs
// on the controller's thread except addAudioFile(s) and addFolder, which a progress dialog
// may run on its worker; finishAdding then reports on the controller's thread.
#include "control/ItemList.h"
#include "core/JobProgress.h"

#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class ItemIngest;
class PlayerController;

class LibraryOperations {
public:
    // The summary shown once when one or more files failed.
    static constexpr const char* kLoadFailedText =
        "One or more files could not be loaded. Please refer to the system log for details.";
    static constexpr const char* kFirstNewSynthesized = "New Synthesized";

    LibraryOperations(PlayerController& player, ItemIngest& ingest, ItemList& list);

    // A new item from sourcePath (".wav" or ".mp3" in any case): made, its audio copied in,
    // its row added and it queued for ingest. A file that does not open leaves no item and
    // a System Log line ("Error: File "..." could not be opened", written by finishAdding).
    // The new record, or nothing.
    std::optional<std::string> addAudioFile(std::string_view sourcePath,
                                            JobProgress* progress = nullptr);
    struct AddResult {
        std::vector<std::string> added; // the new records
        bool failed = false;
    };
    // Each file in turn (may run on a job's thread).
    AddResult addAudioFiles(std::span<const std::string> sources, JobProgress* progress = nullptr);
    // On the controller's thread after adding: the System Log lines, and the summary
    // message when anything failed.
    void finishAdding(bool failed);

    enum class JobResult { done, cancelled, failed };
    // The "Add Folder" job: every file below the folder, skipping names that begin with
    // "."; the bar moves a hundredth of the remaining way per visit. Then finishAdding.
    JobResult addFolder(std::string_view folder, JobProgress& progress,
                        std::vector<std::string>* added = nullptr);

    // Rename of row `row`: refused while the audio plays or the record waits for ingest;
    // askName gets the display name and answers the new one (nothing: cancelled). The new
    // record, or nothing when it was refused, cancelled or the name was not taken.
    std::optional<std::string>
    rename(int row, const std::function<std::optional<std::string>(const std::string&)>& askName);
    // Copies every selected row once ("Jingle" gives "Jingle 2"); a copy of a record waiting
    // for ingest is queued too. The new records.
    std::vector<std::string> duplicate(std::span<const int> selected);
    // After "Are you sure ...?", deletes the selected rows' items, except those whose audio
    // plays (warned once each). The records deleted.
    std::vector<std::string> deleteRows(std::span<const int> selected);

    // A new announcement "New Synthesized" from a synthesised WAV with `text` as its script.
    std::optional<std::string> addSynthesized(std::string_view wavPath, std::string_view text);
    // The announcement's audio replaced by a synthesised WAV, its script by `text`.
    bool replaceSynthesized(std::string_view record, std::string_view wavPath,
                            std::string_view text);

    // New Recording: an "Untitled" item per take (rotation 0, WAV) handed to `take` with its
    // audio path and name; a kept take gets rotation 100, the name the user gave, its row and
    // the ingest queue; an item left without a take is deleted. The records kept.
    struct RecordingTake {
        enum class Outcome { none, kept, keptAndAnother } outcome = Outcome::none;
        std::string name; // the take's name as the user left it
    };
    using RecordTake =
        std::function<RecordingTake(const std::string& audioPath, const std::string& name)>;
    std::vector<std::string> newRecordings(const RecordTake& take);

    // A new work file for a synthesised recording in the instance's data folder (unique,
    // so neither two instances nor the folder a service runs in are in the way).
    std::optional<std::string> speechWorkFile() const;

    ItemList& list() { return list_; }

private:
    void warn(const char* text);
    bool removeEverywhere(std::string_view record);

    PlayerController& player_;
    ItemIngest& ingest_;
    ItemList& list_;
    std::mutex logLock_;
    std::vector<std::string> logLines_;
};

} // namespace kav
