#pragma once
// The remote announcement folder (ZAZuzizur): other computers share the folder, read the
// list of announcements offered for manual play from "annlist.dat" and drop play requests
// ("*.ply", PlayRequest.h) into it, for a library announcement or for raw audio ("*.aud",
// 16-bit mono 22050 Hz) they recorded into the folder. A request goes to the top of the
// playlist timed for now, so the exact-time watch cuts off what plays and it starts at
// once; a player that was stopped stops again after it.
//
// The watcher runs on a thread of its own from construction to destruction and sleeps on
// change notifications, without a time-out. At its start it clears what earlier runs left
// (requests, audio, requests taken by a player that died) and writes the list; it writes
// the list again when told (announceListChanged) and when records or scripts of the
// Announcements folder change, and removes it at its end.
//
// Several players may watch one folder: each takes a request by renaming it to a name of
// its own before reading it, so exactly one plays it; only a player alone at the folder
// clears it at start or removes the list at its end. A refused request (wrong size, a name
// that is not one plain file name, a link) stays where it is, with one System Log line.
#include "core/Clock.h"
#include "core/LogSink.h"
#include "core/WorkerThread.h"
#include "platform/FolderWatch.h"
#include "platform/RequestFolder.h"
#include "playback/EngineFlags.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class Playlist;

class RemoteFolderWatcher final : private WorkerThread {
public:
    // How long changes of the library must rest before the list is written again.
    static constexpr int64_t kLibrarySettleMs = 250;
    // Writing the list: attempts 200 ms apart within 1000 ms.
    static constexpr int64_t kRetryMs = 200;
    static constexpr int64_t kRetryBudgetMs = 1000;
    static constexpr int64_t kStopMs = 5000;

    // Starts watching `remoteFolder`; requests of type 1 name records of
    // `announcementsFolder`. Everything given must outlive the watcher.
    RemoteFolderWatcher(std::string remoteFolder, std::string announcementsFolder,
                        Playlist& playlist, EngineFlags& flags, LogSink& systemLog,
                        const Clock& clock);
    // Stops the thread (up to kStopMs, then waits for it) and removes the list.
    ~RemoteFolderWatcher() override;
    RemoteFolderWatcher(const RemoteFolderWatcher&) = delete;
    RemoteFolderWatcher& operator=(const RemoteFolderWatcher&) = delete;

    // The manual-play list may have changed: the list is written again.
    void announceListChanged();
    // False once the folder could not be watched or has gone (nothing is taken until the
    // watcher is made again).
    bool watching() const { return running(); }

private:
    void run() override;
    void clearLeftovers();
    void writeList();
    void takeRequest(const std::string& name);
    void takeEveryRequest();
    // Puts a taken request back under its name and remembers it, so it is not taken again.
    void refuse(const std::string& name, const std::string& taken, std::string_view why);
    bool refusedBefore(const platform::RequestFolder::FileId& id) const;
    std::string takenName();

    const std::string remoteFolder_;
    const std::string announcementsFolder_;
    Playlist& playlist_;
    EngineFlags& flags_;
    LogSink& log_;
    const Clock& clock_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> listChanged_{true};
    platform::FolderWatch watch_;

    // The thread's own.
    platform::RequestFolder folder_;
    std::string token_;
    uint64_t taken_ = 0;
    std::deque<platform::RequestFolder::FileId> refused_;
    std::vector<platform::FolderWatch::Event> events_;
};

} // namespace kav
