/*
 * Applies an unpacked KAV folder to the library: the index is read, the added entries are checked
 * against the folder, and then music and after it announcements are deleted and added. An item is
 * released before its files are touched, and a stop request seen at that point gives it back and
 * ends the load, with earlier changes left in place. If an added entry lacks its record or audio,
 * the deletions are skipped but the entries that did arrive are still loaded, and the result is a
 * failure. Each step adds its weight even when it does nothing, so the progress matches the total
 * computed beforehand.
 */
#include "delivery/packs/KavPack.h"

#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "core/PathJoin.h"
#include "core/RecordKeys.h"
#include "delivery/packs/KavIndex.h"
#include "delivery/packs/LibraryEdits.h"
#include "delivery/packs/PackNames.h"
#include "delivery/packs/ReleaseItem.h"
#include "platform/AtomicFile.h"

#include <filesystem>
#include <functional>

namespace kav {
namespace {

namespace fs = std::filesystem;

bool exists(const std::string& path) {
    // With the error code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

// Whether two files hold the same bytes (a copy of a record went through).
bool sameText(const std::string& a, const std::string& b) {
    std::string ta, tb;
    // Both reads must succeed, so two unreadable files do not count as equal.
    return platform::readWholeFile(a, ta) == platform::ReadStatus::ok &&
           platform::readWholeFile(b, tb) == platform::ReadStatus::ok && ta == tb;
}

// The fraction of the weighted total done so far.
class WeightedProgress {
public:
    WeightedProgress(JobProgress& progress, double total) : progress_(progress), total_(total) {}
    void add(double weight) {
        done_ += weight;
        // The total must not be 0. With a total of 7, one music add of weight 3 moves the fraction
        // to about 0.43.
        progress_.setFraction(done_ / total_);
    }

private:
    JobProgress& progress_;
    double total_;
    double done_ = 0;
};

// One run over one index. It keeps references to the load and the index, so both must outlive it.
class KavLoad {
public:
    KavLoad(std::string_view indexPath, const PackLoad& load, const KavIndex& index)
        : load_(load), index_(index), packFolder_(folderOfPath(indexPath)),
          now_(load.host.clock().now()), progress_(load.progress, kavIndexWeight(index, now_)) {}

    int run();

private:
    // An added entry whose record or audio is not in the pack folder.
    bool entryMissing(const std::string& entry) const {
        // A name that is not a plain record name is never reported as missing, since the add step
        // passes over it too; it therefore does not block the deletions.
        if (!isPlainRecordName(entry)) return false;
        const std::string source = joinPath(packFolder_, entry);
        return !exists(source) || !exists(itemAudioPath(source));
    }
    std::string firstMissing() const;

    // Releases and deletes each record, under a suspended player; false when stopped.
    bool deleteRecords(std::string_view step, const std::vector<std::string>& records,
                       double weightAfter);
    // Deletes the named records under a suspended player; false when stopped. `weight` is for one
    // entry, unlike the single weight deleteRecords adds for its whole sweep.
    bool deleteListed(std::string_view step, const std::string& folder, const KavIndexList& list,
                      double weight);
    // Copies each entry's trio into `folder` and runs `added` on the new record.
    bool addListed(std::string_view step, const std::string& folder, const KavIndexList& list,
                   double weight, const std::function<void(const std::string&)>& added);
    // The weight of n empty entries, which do nothing.
    void skipEntries(int32_t n, double weight) {
        if (n > 0) progress_.add(weight * double(n));
    }

    const PackLoad& load_;
    const KavIndex& index_;
    const std::string packFolder_;
    // Read once, so the progress total and the decision to empty the music library use the same
    // moment. It must stay declared above progress_, whose initialiser uses it.
    const Moment now_;
    WeightedProgress progress_;
};

// Looks through the music adds before the announcement adds; an empty result means that the
// deletions may go ahead.
std::string KavLoad::firstMissing() const {
    for (const KavIndexList* list : {&index_.musicAdds, &index_.annAdds})
        for (const auto& [i, entry] : list->present)
            if (entryMissing(entry)) return entry;
    return {};
}

bool KavLoad::deleteRecords(std::string_view step, const std::vector<std::string>& records,
                            double weightAfter) {
    load_.host.suspendPlayer();
    load_.progress.setStep(step);
    for (std::string record : records) {
        ReleasedItem released;
        releaseItem(record, load_, &released);
        // The request is checked between release and deletion, the last point at which this record
        // can still be kept. Records deleted in earlier rounds are not restored.
        if (load_.progress.stopRequested()) {
            undoRelease(released, load_);
            load_.host.resumePlayer();
            return false;
        }
        deleteItem(record);
    }
    // Added once however many records there were, because the total counts a delete-all as a
    // single weight.
    progress_.add(weightAfter);
    load_.host.resumePlayer();
    return true;
}

bool KavLoad::deleteListed(std::string_view step, const std::string& folder,
                           const KavIndexList& list, double weight) {
    load_.progress.setStep(step);
    load_.host.suspendPlayer();
    // The first index not yet accounted for. With a count of 5 and entries at 1 and 3, the gaps
    // before each and the one after the last add one weight apiece, which with the two entries
    // makes 5.
    int32_t next = 0;
    for (const auto& [i, entry] : list.present) {
        skipEntries(i - next, weight);
        next = i + 1;
        if (isPlainRecordName(entry)) {
            std::string record = libraryRecordPath(folder, entry);
            ReleasedItem released;
            releaseItem(record, load_, &released);
            if (load_.progress.stopRequested()) {
                undoRelease(released, load_);
                // Each way out after the suspension has to resume the player, the stopped one
                // included.
                load_.host.resumePlayer();
                return false;
            }
            // A name that matches no item deletes nothing.
            if (exists(record)) deleteItem(record);
        }
        progress_.add(weight);
    }
    skipEntries(list.count - next, weight);
    load_.host.resumePlayer();
    return true;
}

bool KavLoad::addListed(std::string_view step, const std::string& folder, const KavIndexList& list,
                        double weight, const std::function<void(const std::string&)>& added) {
    load_.progress.setStep(step);
    int32_t next = 0;
    for (const auto& [i, entry] : list.present) {
        skipEntries(i - next, weight);
        next = i + 1;
        // Checked again for each entry because firstMissing names only the first gap; the complete
        // entries of an incomplete pack are still loaded.
        if (isPlainRecordName(entry) && !entryMissing(entry)) {
            load_.host.autoDeletePass();
            const std::string source = joinPath(packFolder_, entry);
            const std::string target = libraryRecordPath(folder, entry);
            ReleasedItem released;
            // The target may already exist as an item in use, and the copy replaces it, so it is
            // released first.
            releaseItem(target, load_, &released);
            if (load_.progress.stopRequested()) {
                undoRelease(released, load_);
                return false;
            }
            // `added` runs only after a full copy. When the copy fails, the release is undone only
            // if the target record differs from the source, meaning that the old record is still
            // there.
            if (duplicateItem(source, target))
                added(target);
            else if (!sameText(source, target))
                undoRelease(released, load_); // the old item stays, in use again
        }
        progress_.add(weight);
    }
    skipEntries(list.count - next, weight);
    return true;
}

int KavLoad::run() {
    JobProgress& progress = load_.progress;
    // Settled before the first deletion, because a gap found halfway through would come too late
    // to keep the old items.
    const std::string missing = firstMissing();
    // A pack whose files did not all arrive deletes nothing: emptying the library for
    // items that are not there would leave it empty.
    const bool deletions = missing.empty();
    const bool allMusic = deletesAllMusic(index_, now_);

    if (allMusic) {
        if (deletions) {
            if (!deleteRecords("Delete All Music Tracks", libraryRecords(load_.musicFolder),
                               kDeleteAllWeight))
                return kPackStopped;
        } else {
            // The total already includes this weight, so it is added although nothing is deleted;
            // otherwise the fraction would end short of 1.
            progress_.add(kDeleteAllWeight);
        }
    }
    // Deletions come before additions, so a name in both lists ends as the newly added item.
    if (deletions) {
        if (!deleteListed("Delete Music Tracks", load_.musicFolder, index_.musicDeletes,
                          kMusicDeleteWeight))
            return kPackStopped;
    } else {
        skipEntries(index_.musicDeletes.count, kMusicDeleteWeight);
    }
    // A local copy lets the lambda capture the value alone; each added track is initialised with
    // the same moment.
    const Moment now = now_;
    if (!addListed("Load Music Tracks", load_.musicFolder, index_.musicAdds, kMusicAddWeight,
                   [now](const std::string& record) { initialiseMusicItem(record, now); }))
        return kPackStopped;
    // Announcements are reached only once the music steps have finished, so a stop during those
    // leaves them untouched.
    if (index_.deleteAllAnnouncements) {
        if (deletions) {
            if (!deleteRecords("Delete All Announcements",
                               supplierRecords(load_.announcementsFolder), kDeleteAllWeight))
                return kPackStopped;
        } else {
            progress_.add(kDeleteAllWeight);
        }
    }
    if (deletions) {
        if (!deleteListed("Delete Announcements", load_.announcementsFolder, index_.annDeletes,
                          kAnnDeleteWeight))
            return kPackStopped;
    } else {
        skipEntries(index_.annDeletes.count, kAnnDeleteWeight);
    }
    PackHost& host = load_.host;
    if (!addListed("Load Announcements", load_.announcementsFolder, index_.annAdds, kAnnAddWeight,
                   [&host](const std::string& record) {
                       setAnnUser(record, false);
                       host.queueForProcessing(record);
                   }))
        return kPackStopped;
    // Runs once, after both the deletions and the additions, and also for an incomplete pack,
    // whose additions still change the folder. A stopped load returns before this.
    renumberAnnouncementOrders(load_.announcementsFolder);
    // Reported last, so the entries that could be loaded are in place by the time the failure is
    // returned.
    if (!deletions) {
        const std::string text = "Packed KAV file incomplete: \"" + missing +
                                 "\" or its audio is missing, so nothing was deleted";
        progress.reportError(text);
        load_.host.systemLog("ERROR: " + text);
        return kPackFailed;
    }
    return kPackLoaded;
}

} // namespace

int loadKavPack(std::string_view indexPath, const PackLoad& load) {
    load.progress.setHeading(kLoadKavHeading);
    load.progress.setFraction(0);
    const std::optional<KavIndex> index = readKavIndex(indexPath);
    // An unreadable index ends the load before anything in the library is touched.
    if (!index) {
        const std::string text =
            "Cannot read the packed KAV file \"" + std::string(indexPath) + "\"";
        load.progress.reportError(text);
        load.host.systemLog("ERROR: " + text);
        return kPackFailed;
    }
    // The index is a local that lives until run() returns, which covers the reference KavLoad
    // holds.
    return KavLoad(indexPath, load, *index).run();
}

} // namespace kav
