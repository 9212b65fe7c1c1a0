// The remote folder watchers among the threads they share state with: two watchers on one
// folder inserting requests, an engine taking the head of each playlist and flipping the
// player-stopped flag, and a window asking for the list again, all at once.
#include "playback/AnnouncementList.h"
#include "playback/PlayRequest.h"
#include "playback/Playlist.h"
#include "playback/RemoteFolderWatcher.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"
#include "tests/core/ThreadLog.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;

TEST(RemoteFolderWatcherThreads, RequestsArePlayedOnceWhileEnginesTakeAndTheListIsAskedFor) {
    test::TempFolder root("remote-threads");
    const std::string remote = root.file("ZAZuzizur");
    const std::string announcements = root.file("Announcements");
    fs::create_directories(remote);
    fs::create_directories(announcements);
    std::array<Playlist, 2> playlists;
    std::array<EngineFlags, 2> flags;
    test::ThreadLog log;
    std::array<std::unique_ptr<RemoteFolderWatcher>, 2> watchers;
    for (int i = 0; i < 2; ++i)
        watchers[size_t(i)] = std::make_unique<RemoteFolderWatcher>(
            remote, announcements, playlists[size_t(i)], flags[size_t(i)], log, realClock());
    ASSERT_TRUE(test::eventually([&] { return fs::exists(remote + "/annlist.dat"); }));

    std::atomic<bool> done{false};
    std::mutex takenMutex;
    std::multiset<std::string> taken;
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&, i] {
            PlaylistEntry e;
            while (!done) {
                flags[size_t(i)].playerStopped = !flags[size_t(i)].playerStopped;
                if (playlists[size_t(i)].popHead(e) && e.isFile()) {
                    std::lock_guard lock(takenMutex);
                    taken.insert(e.displayName());
                }
                // Often, but not so as to starve the watchers on a machine of two cores.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    threads.emplace_back([&] {
        while (!done) {
            for (auto& w : watchers) w->announceListChanged();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    constexpr int kRequests = 60;
    for (int i = 0; i < kRequests; ++i)
        std::ofstream(remote + "/r" + std::to_string(i) + ".ply", std::ios::binary)
            << playRequestBytes(kRequestAnnouncement, "N" + std::to_string(i));
    const bool all = test::eventually([&] {
        std::lock_guard lock(takenMutex);
        return taken.size() >= size_t(kRequests);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    for (auto& t : threads) t.join();
    for (auto& w : watchers) w.reset();
    for (auto& p : playlists) {
        PlaylistEntry e;
        while (p.popHead(e))
            if (e.isFile()) taken.insert(e.displayName());
    }
    EXPECT_TRUE(all);
    EXPECT_EQ(taken.size(), size_t(kRequests));
    for (int i = 0; i < kRequests; ++i) EXPECT_EQ(taken.count("N" + std::to_string(i)), 1u) << i;
    EXPECT_FALSE(fs::exists(remote + "/annlist.dat"));
}

} // namespace
} // namespace kav
