#include "playback/RemoteFolderWatcher.h"

#include "core/ItemFiles.h"
#include "core/LibraryScan.h"
#include "core/PathJoin.h"
#include "core/Text.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "playback/AnnouncementList.h"
#include "playback/PlayRequest.h"
#include "playback/Playlist.h"
#include "playback/PlaylistEntry.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>

namespace kav {
namespace {

using platform::FolderWatch;
using platform::RequestFolder;

// Requests taken by a player are renamed to this prefix and a name of its own.
constexpr std::string_view kTakenPrefix = ".kav-taken-";
constexpr size_t kRefusalsKept = 64;

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isRequestName(std::string_view name) {
    return endsWithNoCase(name, ".ply");
}

// Records and scripts are what the list is made of.
bool isListSource(std::string_view name) {
    return isRecordFileName(name) || endsWithNoCase(name, ".scp");
}

std::string randomToken() {
    std::random_device random;
    const uint64_t value = (uint64_t(random()) << 32) ^ random();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string_view readFailure(RequestFolder::ReadStatus status) {
    switch (status) {
    case RequestFolder::ReadStatus::link:
        return "it is a link";
    case RequestFolder::ReadStatus::notAFile:
        return "it is not a file";
    case RequestFolder::ReadStatus::wrongSize:
        return "it is not 38 bytes long";
    case RequestFolder::ReadStatus::missing:
        return "it has gone";
    default:
        return "it cannot be read";
    }
}

} // namespace

RemoteFolderWatcher::RemoteFolderWatcher(std::string remoteFolder, std::string announcementsFolder,
                                         Playlist& playlist, EngineFlags& flags, LogSink& systemLog,
                                         const Clock& clock)
    : WorkerThread("kav-remote"), remoteFolder_(std::move(remoteFolder)),
      announcementsFolder_(std::move(announcementsFolder)), playlist_(playlist), flags_(flags),
      log_(systemLog), clock_(clock), token_(randomToken()) {
    start(ThreadPriority::lowest);
}

RemoteFolderWatcher::~RemoteFolderWatcher() {
    stopping_ = true;
    watch_.wake();
    shutdown(kStopMs);
}

void RemoteFolderWatcher::announceListChanged() {
    listChanged_ = true;
    watch_.wake();
}

std::string RemoteFolderWatcher::takenName() {
    return std::string(kTakenPrefix) + token_ + "-" + std::to_string(++taken_);
}

void RemoteFolderWatcher::clearLeftovers() {
    for (const std::string& name : folder_.names()) {
        if (isRequestName(name) || endsWithNoCase(name, ".aud") || name.starts_with(kTakenPrefix))
            folder_.remove(name);
    }
}

void RemoteFolderWatcher::writeList() {
    const std::string path = joinPath(remoteFolder_, kAnnouncementListFile);
    const int64_t end = steadyMs() + kRetryBudgetMs;
    for (;;) {
        const Moment now = clock_.now();
        const std::string bytes =
            encodeAnnouncementList(announcementListEntries(announcementsFolder_, now), now);
        {
            platform::FileWriteLock lock(path);
            // A link put in place of the list is replaced, never written through.
            if (lock.locked() && platform::replaceFile(path, bytes, platform::FileAccess::shared,
                                                       platform::LinkAtPath::replace))
                return;
        }
        if (stopping_ || steadyMs() + kRetryMs > end) break;
        // Changes that come meanwhile are kept for the loop.
        watch_.wait(kRetryMs, events_);
        if (stopping_) return;
    }
    log_.systemLog("ZAZuzizur: annlist.dat could not be written");
}

bool RemoteFolderWatcher::refusedBefore(const RequestFolder::FileId& id) const {
    return std::find(refused_.begin(), refused_.end(), id) != refused_.end();
}

void RemoteFolderWatcher::refuse(const std::string& name, const std::string& taken,
                                 std::string_view why) {
    log_.systemLog("ZAZuzizur request \"" + name + "\" refused: " + std::string(why));
    if (!folder_.putBack(taken, name)) return; // a newer request took the name: keep both
    if (std::optional<RequestFolder::FileId> id = folder_.identity(name)) {
        refused_.push_back(*id);
        if (refused_.size() > kRefusalsKept) refused_.pop_front();
    }
}

void RemoteFolderWatcher::takeRequest(const std::string& name) {
    if (!isRequestName(name)) return;
    const std::optional<RequestFolder::FileId> id = folder_.identity(name);
    if (!id || refusedBefore(*id)) return;
    // The rename is the claim: of several players on the folder one finds the name.
    const std::string taken = takenName();
    if (!folder_.take(name, taken)) return;

    std::array<std::byte, kPlayRequestBytes> bytes{};
    const RequestFolder::ReadStatus read = folder_.readExact(taken, bytes);
    if (read != RequestFolder::ReadStatus::ok) {
        refuse(name, taken, readFailure(read));
        return;
    }
    const PlayRequest request = readPlayRequest(bytes);
    switch (request.status) {
    case PlayRequest::Status::ok:
        break;
    case PlayRequest::Status::badName:
        refuse(name, taken, "\"" + request.name + "\" is not one plain file name");
        return;
    case PlayRequest::Status::notAudioFile:
        refuse(name, taken, "\"" + request.name + "\" is not an .aud file");
        return;
    case PlayRequest::Status::wrongSize:
        refuse(name, taken, readFailure(RequestFolder::ReadStatus::wrongSize));
        return;
    }

    const Moment now = clock_.now();
    PlaylistEntry entry;
    if (request.type == kRequestAnnouncement) {
        // Queued even when there is no such record: the engine reports it when it comes up.
        entry = makeItemEntry(kCategoryAnnouncement,
                              itemRecordPath(announcementsFolder_, request.name), now);
    } else if (request.type == kRequestAudioFile) {
        // A missing file plays silence; a link would be deleted after "playing" it.
        if (folder_.identity(request.name) && !folder_.isPlainFile(request.name)) {
            refuse(name, taken, "\"" + request.name + "\" is not a plain file");
            return;
        }
        entry = makeTemporaryEntry(joinPath(remoteFolder_, request.name));
        entry.playAt = now;
    } else {
        folder_.remove(taken); // other types do nothing
        return;
    }

    // A stopped player plays the request and stops again: both go in as one change, so
    // the outputs that open for it never see one without the other.
    std::vector<PlaylistEntry> entries{entry};
    const bool wasStopped = flags_.playerStopped;
    if (wasStopped) entries.push_back(makeCommandEntry(kPlayerStopText));
    if (wasStopped) flags_.playerStopped = false;
    if (!playlist_.insertEntries(entries, 0)) {
        if (wasStopped) flags_.playerStopped = true;
        refuse(name, taken, "the playlist is full");
        return;
    }
    folder_.remove(taken);
}

void RemoteFolderWatcher::takeEveryRequest() {
    for (const std::string& name : folder_.names()) takeRequest(name);
}

void RemoteFolderWatcher::run() {
    folder_ = RequestFolder::open(remoteFolder_);
    const int requests =
        folder_.isOpen() && watch_.ok()
            ? watch_.watch(remoteFolder_, FolderWatch::kWritten | FolderWatch::kMovedIn)
            : -1;
    if (requests < 0) {
        log_.systemLog("ZAZuzizur: the folder \"" + remoteFolder_ +
                       "\" cannot be watched; remote announcements are not taken");
        return;
    }
    const int library =
        watch_.watch(announcementsFolder_, FolderWatch::kWritten | FolderWatch::kMovedIn |
                                               FolderWatch::kMovedOut | FolderWatch::kDeleted);
    // Watching first, clearing second: a request that comes in between is one of this run.
    if (folder_.join()) clearLeftovers();

    int64_t listDue = -1; // steady ms at which library changes have rested
    bool gone = false;
    while (!stopping_ && !gone) {
        if (listChanged_.exchange(false)) {
            listDue = -1;
            writeList();
        }
        std::vector<FolderWatch::Event> events;
        events.swap(events_);
        for (const FolderWatch::Event& e : events) {
            if (e.what & FolderWatch::kLost) {
                takeEveryRequest();
                listChanged_ = true;
            } else if (e.folder == requests) {
                if (e.what & FolderWatch::kFolderGone)
                    gone = true;
                else
                    takeRequest(e.name);
            } else if (e.folder == library && isListSource(e.name)) {
                listDue = steadyMs() + kLibrarySettleMs;
            }
        }
        if (listDue >= 0 && steadyMs() >= listDue) listChanged_ = true;
        if (stopping_ || gone || listChanged_) continue;
        watch_.wait(listDue < 0 ? -1 : std::max<int64_t>(listDue - steadyMs(), 0), events_);
    }
    if (gone) {
        log_.systemLog("ZAZuzizur: the folder \"" + remoteFolder_ +
                       "\" has gone; remote announcements are not taken");
    }
    if (folder_.leave()) folder_.remove(kAnnouncementListFile);
}

} // namespace kav
