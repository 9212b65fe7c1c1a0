/*
 * Keeps the item files on disk, the list's rows, the playlist and the ingest queue in step while
 * items are added, renamed, copied or deleted. A new item is made first under a unique name, then
 * filled, then given its row, and only then queued; when filling fails, the item is deleted again.
 * Steps that touch existing audio first test whether it is in use. Failures to open a source are
 * collected under logLock_, because adding may run on a worker, until finishAdding reports them.
 */
#include "control/LibraryOperations.h"

#include "audio/OpenAudio.h"
#include "control/ItemIngest.h"
#include "control/PlayerController.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "platform/TemporaryFile.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace kav {
namespace {

namespace fs = std::filesystem;

// The extension is what follows the last dot, compared without case: "a.b.WAV" is a WAV. A file
// named just ".mp3" has no extension for std::filesystem and gives nothing, as does any other
// type.
std::optional<int> audioTypeOf(std::string_view path) {
    const std::string ext = fs::path(path).extension().string();
    if (::strcasecmp(ext.c_str(), ".wav") == 0) return kAudioWav;
    if (::strcasecmp(ext.c_str(), ".mp3") == 0) return kAudioMp3;
    return std::nullopt;
}

bool sourceOpens(std::string_view path, int type) {
    return openAudioFile(path, type)->status() == SourceStatus::ok;
}

constexpr const char* kRenamePlaying =
    "You cannot rename a file that is currently being played. Please wait until play is "
    "complete and then rename the track.";
constexpr const char* kRenameScanning =
    "This file is currently being scanned and compressed and cannot be renamed during this "
    "process. Please try again in a minute.";
constexpr const char* kDeletePlaying =
    "You cannot delete a file that is currently being played. Please wait until play is "
    "complete and then delete the file.";

constexpr const char* kChangePlaying =
    "You cannot change a file that is currently being played. Please wait until play is "
    "complete and then change it.";

} // namespace

LibraryOperations::LibraryOperations(PlayerController& player, ItemIngest& ingest, ItemList& list)
    : player_(player), ingest_(ingest), list_(list) {}

void LibraryOperations::warn(const char* text) {
    Question q;
    q.title = "Warning";
    q.text = text;
    q.icon = Question::Icon::warning;
    player_.view().ask(q);
}

// Swapping the lines out under the lock keeps the lock short, as systemLog then runs without it,
// and empties the store, so a later call does not report the same lines again.
void LibraryOperations::finishAdding(bool failed) {
    std::vector<std::string> lines;
    {
        std::lock_guard g(logLock_);
        lines.swap(logLines_);
    }
    for (const std::string& l : lines) player_.systemLog(l);
    if (!failed) return;
    Question q;
    q.text = kLoadFailedText;
    q.icon = Question::Icon::stop;
    player_.view().ask(q);
}

std::optional<std::string> LibraryOperations::addAudioFile(std::string_view sourcePath,
                                                           JobProgress* progress) {
    // The item's name is the file name without its last extension: "Jingle.mp3" asks for "Jingle",
    // and makeUniqueItem returns the record actually made.
    const std::string name = fs::path(sourcePath).stem().string();
    std::optional<std::string> record = makeUniqueItem(list_.folder(), name, player_.clock().now());
    const std::optional<int> type = audioTypeOf(sourcePath);
    // The order of the tests matters: type is read only once it is known to be set. An item that
    // could not be made, an unknown extension and a source that does not open all end here with
    // the same log line, and the record is deleted only if there is one.
    if (!record || !type || !sourceOpens(sourcePath, *type)) {
        {
            std::lock_guard g(logLock_);
            logLines_.push_back("Error: File \"" + std::string(sourcePath) +
                                "\" could not be opened");
        }
        if (record) deleteItem(*record);
        return std::nullopt;
    }
    if (!importAudioFile(*record, sourcePath, player_.clock().now(), progress)) {
        deleteItem(*record);
        return std::nullopt;
    }
    // The row is added only after the import has succeeded, so a failed copy needs no cleanup in
    // the list or the queue.
    list_.addRecord(*record);
    ingest_.queueForProcessing(*record);
    return record;
}

LibraryOperations::AddResult LibraryOperations::addAudioFiles(std::span<const std::string> sources,
                                                              JobProgress* progress) {
    AddResult result;
    for (const std::string& s : sources) {
        // A stop is looked for before each file; what was added up to then stays in the result. A
        // failed file sets the flag but does not end the loop.
        if (progress && progress->stopRequested()) break;
        if (auto r = addAudioFile(s, progress))
            result.added.push_back(*r);
        else
            result.failed = true;
    }
    return result;
}

LibraryOperations::JobResult LibraryOperations::addFolder(std::string_view folder,
                                                          JobProgress& progress,
                                                          std::vector<std::string>* added) {
    progress.setHeading("Adding Files");
    std::error_code ec;
    double total = 0;
    // Counts only the direct entries of the folder, as a scale for the bar; deeper files are not
    // counted. A folder that cannot be read leaves the total at 0.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        total += 1;
    double done = 0;
    bool failed = false;
    bool cancelled = false;
    // Calls itself for each entry of a folder. Once cancelled is set, every pending visit returns
    // at once, which unwinds the whole recursion.
    const std::function<void(const fs::path&)> visit = [&](const fs::path& path) {
        if (cancelled || progress.stopRequested()) {
            cancelled = true;
            return;
        }
        // Each visit, of a folder or a file, takes 1% of what is left, so the bar slows down but
        // does not pass the end however many files lie deeper. With total 10, done goes 0.1, then
        // 0.199, and the fraction 0.01, then 0.0199. A total of 0 keeps the fraction at 0 and
        // avoids the division.
        done += (total - done) * 0.01;
        progress.setFraction(total > 0 ? done / total : 0);
        std::error_code e;
        if (!fs::is_directory(path, e)) {
            progress.setStep(path.filename().string());
            std::optional<std::string> r = addAudioFile(path.string());
            if (!r)
                failed = true;
            else if (added)
                added->push_back(*r);
            return;
        }
        std::vector<fs::path> entries;
        for (auto it = fs::directory_iterator(path, e); !e && it != fs::directory_iterator();
             it.increment(e))
            if (it->path().filename().string().rfind('.', 0) != 0) entries.push_back(it->path());
        // The files in name order, as a user reading the folder expects them.
        std::sort(entries.begin(), entries.end());
        for (const fs::path& p : entries) visit(p);
    };
    visit(fs::path(folder));
    // Cancelling outranks failure: a job that was stopped after a failed file still reports
    // cancelled.
    if (cancelled) return JobResult::cancelled;
    return failed ? JobResult::failed : JobResult::done;
}

std::optional<std::string> LibraryOperations::rename(
    int row, const std::function<std::optional<std::string>(const std::string&)>& askName) {
    if (row < 0 || row >= list_.size()) return std::nullopt;
    std::string record = list_.row(row).record;
    // Warns as part of the test, so a caller only has to return when it gives true.
    auto playing = [&] {
        if (!itemAudioInUse(record)) return false;
        warn(kRenamePlaying);
        return true;
    };
    if (playing()) return std::nullopt;
    player_.playlist().removeAllByPath(record);
    const std::optional<std::string> name = askName(itemDisplayName(record));
    if (!name) return std::nullopt;
    // Asked a second time because the audio may have started, or the record been put on the
    // playlist again, while askName waited for an answer.
    if (playing()) return std::nullopt;
    player_.playlist().removeAllByPath(record);
    if (ingest_.isQueued(record)) {
        warn(kRenameScanning);
        return std::nullopt;
    }
    if (!renameItem(record, *name)) return std::nullopt;
    // The row still holds the old path, so it is given the record as it stands after renameItem.
    list_.replaceRecord(row, record);
    return record;
}

std::vector<std::string> LibraryOperations::duplicate(std::span<const int> selected) {
    // The paths are collected before anything is copied, because addRecord inserts rows by order
    // and would shift the indexes still to come. Indexes outside the list are skipped.
    std::vector<std::string> sources;
    for (int i : selected)
        if (i >= 0 && i < list_.size()) sources.push_back(list_.row(i).record);
    std::vector<std::string> copies;
    for (const std::string& source : sources) {
        // A record gone from the disk since the list was read has nothing to copy, and its
        // name is free again: the "copy" would be made under it and its cleanup would delete
        // what is left of the source.
        std::error_code ec;
        if (!fs::exists(source, ec)) continue;
        const bool queued = ingest_.isQueued(source);
        std::optional<std::string> copy =
            makeUniqueItem(list_.folder(), itemDisplayName(source), player_.clock().now());
        if (!copy) continue;
        if (!duplicateItem(source, *copy)) {
            deleteItem(*copy);
            continue;
        }
        list_.addRecord(*copy);
        if (queued) ingest_.queueForProcessing(*copy);
        copies.push_back(*copy);
    }
    return copies;
}

// The result tells whether the record was waiting for ingest, which deleteRows needs to put it
// back when the item stays.
bool LibraryOperations::removeEverywhere(std::string_view record) {
    player_.playlist().removeAllByPath(record);
    return ingest_.removeFromQueue(record);
}

std::vector<std::string> LibraryOperations::deleteRows(std::span<const int> selected) {
    std::vector<std::string> deleted;
    if (selected.empty()) return deleted;
    Question q;
    q.title = "Confirm Delete";
    q.text = "Are you sure you want to delete (all) the selected file(s)?";
    q.buttons = Question::Buttons::okCancel;
    q.icon = Question::Icon::question;
    if (player_.view().ask(q) != Question::Answer::ok) return deleted;

    // Paths instead of indexes, since each removeRow moves the rows below it up.
    std::vector<std::string> records;
    for (int i : selected)
        if (i >= 0 && i < list_.size()) records.push_back(list_.row(i).record);
    // The selection is known not to be empty here, so min_element has an element to point to.
    const int first = *std::min_element(selected.begin(), selected.end());
    for (std::string record : records) {
        const bool wasQueued = removeEverywhere(record);
        if (itemAudioInUse(record)) {
            warn(kDeletePlaying);
            // The item stays, so its place in the ingest queue is restored.
            if (wasQueued) ingest_.queueForProcessing(record);
            continue;
        }
        // Copied before deleteItem is handed record, so the row lookup and the result use the path
        // as it was listed.
        const std::string path = record;
        if (!deleteItem(record)) continue;
        if (auto row = list_.find(path)) list_.removeRow(*row);
        deleted.push_back(path);
    }
    // Closes the gaps from the first selected row on. With orders 100 to 105 and rows 2 and 4
    // deleted, 100, 101, 103, 105 remain and become 100, 101, 102, 103.
    list_.renumberFrom(first);
    return deleted;
}

std::vector<std::string> LibraryOperations::newRecordings(const RecordTake& take) {
    std::vector<std::string> kept;
    for (;;) {
        std::optional<std::string> record =
            makeUniqueItem(list_.folder(), "Untitled", player_.clock().now());
        if (!record) break;
        // The rate is 0 while the take is being made and becomes 100 only once it is kept. The
        // type is set to match the WAV path handed to take.
        setItemRotationRate(*record, 0);
        setItemAudioType(*record, kAudioWav);
        const RecordingTake t = take(itemAudioPath(*record, kAudioWav), itemDisplayName(*record));
        if (t.outcome == RecordingTake::Outcome::none) {
            deleteItem(*record);
            break;
        }
        // An empty or unchanged name leaves the item as it was made. Renaming comes before
        // addRecord and the queue, so both get the final record.
        if (!t.name.empty() && t.name != itemDisplayName(*record)) renameItem(*record, t.name);
        setItemRotationRate(*record, 100);
        list_.addRecord(*record);
        ingest_.queueForProcessing(*record);
        kept.push_back(*record);
        // Only keptAndAnother goes round again, with a new item; a plain kept ends the loop after
        // its item is listed.
        if (t.outcome != RecordingTake::Outcome::keptAndAnother) break;
    }
    return kept;
}

std::optional<std::string> LibraryOperations::speechWorkFile() const {
    return platform::makeTemporaryFile(player_.paths().dataFolder, "Synthesized-", ".wav");
}

std::optional<std::string> LibraryOperations::addSynthesized(std::string_view wavPath,
                                                             std::string_view text) {
    std::optional<std::string> record =
        makeUniqueItem(list_.folder(), kFirstNewSynthesized, player_.clock().now());
    if (!record) return std::nullopt;
    if (!importAudioFile(*record, wavPath, player_.clock().now())) {
        deleteItem(*record);
        return std::nullopt;
    }
    // The script is written before addRecord, so the row is read from a finished item.
    writeItemScript(*record, text);
    list_.addRecord(*record);
    ingest_.queueForProcessing(*record);
    return record;
}

bool LibraryOperations::replaceSynthesized(std::string_view record, std::string_view wavPath,
                                           std::string_view text) {
    if (itemAudioInUse(record)) {
        warn(kChangePlaying);
        return false;
    }
    // Taken off the queue before its audio is overwritten, and queued again below for the new
    // audio.
    ingest_.removeFromQueue(record);
    if (!importAudioFile(record, wavPath, player_.clock().now())) return false;
    writeItemScript(record, text);
    // The record keeps its path, so its row is read again in place. A record that is not listed is
    // still updated and queued.
    if (auto row = list_.find(record)) list_.refreshRow(*row);
    ingest_.queueForProcessing(record);
    return true;
}

} // namespace kav
