// The remote folder watcher on real inotify, its own thread and the real clock: requests
// are written into a real folder and looked for in the playlist.
#include "playback/RemoteFolderWatcher.h"

#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "playback/AnnouncementList.h"
#include "playback/PlayRequest.h"
#include "playback/Playlist.h"
#include "tests/core/Eventually.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"
#include "tests/core/ThreadLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::eventually;
using test::readText;
using test::TempFolder;
using test::ThreadLog;

class RemoteFolderWatcherTest : public ::testing::Test {
protected:
    RemoteFolderWatcherTest() {
        fs::create_directories(remote_);
        fs::create_directories(announcements_);
    }

    std::unique_ptr<RemoteFolderWatcher> watcher(Playlist& playlist) {
        auto w = std::make_unique<RemoteFolderWatcher>(remote_, announcements_, playlist, flags_,
                                                       log_, realClock());
        // Ready once the list of this start is written.
        EXPECT_TRUE(eventually([&] { return fs::exists(list()); }));
        return w;
    }
    std::unique_ptr<RemoteFolderWatcher> watcher() { return watcher(playlist_); }

    std::string remote(const std::string& name) const { return remote_ + "/" + name; }
    std::string list() const { return remote(std::string(kAnnouncementListFile)); }
    std::string announcement(const std::string& name, int order) {
        const std::string record = announcements_ + "/" + name + ".raf";
        setAnnOrder(record, order);
        return record;
    }
    // As a client writes a request: straight into its name.
    void request(const std::string& file, uint32_t type, const std::string& name) {
        std::ofstream(remote(file), std::ios::binary) << playRequestBytes(type, name);
    }
    // The names in the list file as it stands.
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        const std::string bytes = readText(list());
        for (size_t at = kAnnouncementListHeaderBytes + 4; at + 32 <= bytes.size();
             at += kAnnouncementListEntryBytes)
            names.emplace_back(bytes.c_str() + at);
        return names;
    }

    test::ScopedZone zone_{"UTC0"};
    TempFolder root_{"remote"};
    const std::string remote_ = root_.file("ZAZuzizur");
    const std::string announcements_ = root_.file("Announcements");
    Playlist playlist_;
    EngineFlags flags_;
    ThreadLog log_;
};

TEST_F(RemoteFolderWatcherTest, TheListIsWrittenAtStartAgainWhenTheLibraryChangesAndGoesAtTheEnd) {
    announcement("Sale", 1);
    announcement("Opening", 0);
    auto w = watcher();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Opening", "Sale"}));

    // A new announcement (its record arrives by rename, as records are written) is listed.
    announcement("Closing", 2);
    EXPECT_TRUE(eventually([&] { return listed().size() == 3; })) << listed().size();
    EXPECT_EQ(listed().back(), "Closing");
    // An announcement taken out of manual play leaves it.
    setAnnManualPlay(announcements_ + "/Sale.raf", false);
    EXPECT_TRUE(eventually([&] {
        return listed() == std::vector<std::string>{"Opening", "Closing"};
    }));

    w.reset();
    EXPECT_FALSE(fs::exists(list()));
}

TEST_F(RemoteFolderWatcherTest, RequestsLeftFromAnEarlierRunAreDeletedUnplayedAtStart) {
    request("old.ply", kRequestAnnouncement, "Sale");
    std::ofstream(remote("old.AUD")) << "raw";
    std::ofstream(remote(".kav-taken-0123456789abcdef-1")) << "taken by a player that died";
    std::ofstream(remote("readme.txt")) << "not ours";
    auto w = watcher();
    EXPECT_FALSE(fs::exists(remote("old.ply")));
    EXPECT_FALSE(fs::exists(remote("old.AUD")));
    EXPECT_FALSE(fs::exists(remote(".kav-taken-0123456789abcdef-1")));
    EXPECT_TRUE(fs::exists(remote("readme.txt")));
    EXPECT_EQ(playlist_.count(), 0);
}

TEST_F(RemoteFolderWatcherTest, ARequestGoesToTheTopTimedForNowAndItsFileGoes) {
    playlist_.appendEntry(makeItemEntry(kCategoryMusic, root_.file("Music/Track.raf"), 0));
    auto w = watcher();
    const Moment before = realClock().now();
    // A name of 40 characters is read as its first 31.
    request("a.ply", kRequestAnnouncement, std::string(40, 'S'));
    ASSERT_TRUE(eventually([&] { return playlist_.count() == 2; }));
    const PlaylistEntry head = playlist_.snapshot()[0];
    EXPECT_TRUE(head.isFile());
    EXPECT_EQ(head.category(), kCategoryAnnouncement);
    EXPECT_EQ(head.pathText(), announcements_ + "/" + std::string(31, 'S') + ".raf");
    EXPECT_GE(head.playAt, before);
    EXPECT_LE(head.playAt, realClock().now());
    EXPECT_TRUE(eventually([&] { return !fs::exists(remote("a.ply")); }));

    // Raw audio of the folder, its request renamed into place; requests found together
    // are each put at the top.
    std::ofstream(remote("take1.aud")) << std::string(4410, '\0');
    std::ofstream(remote("tmp")) << playRequestBytes(kRequestAudioFile, "take1.aud");
    fs::rename(remote("tmp"), remote("B.PLY"));
    ASSERT_TRUE(eventually([&] { return playlist_.count() == 3; }));
    const PlaylistEntry temp = playlist_.snapshot()[0];
    EXPECT_TRUE(temp.isTemporary());
    EXPECT_EQ(temp.category(), 0u);
    EXPECT_EQ(temp.durationMs, 0);
    EXPECT_EQ(temp.pathText(), remote("take1.aud"));
    EXPECT_GE(temp.playAt, before);
    EXPECT_TRUE(eventually([&] { return !fs::exists(remote("B.PLY")); }));
    EXPECT_TRUE(fs::exists(remote("take1.aud"))); // it goes once it has played
    EXPECT_FALSE(flags_.playerStopped);
}

TEST_F(RemoteFolderWatcherTest, AStoppedPlayerPlaysTheRequestAndStopsAgain) {
    flags_.playerStopped = true;
    auto w = watcher();
    request("a.ply", kRequestAnnouncement, "Sale");
    ASSERT_TRUE(eventually([&] { return playlist_.count() == 2; }));
    const auto entries = playlist_.snapshot();
    EXPECT_EQ(entries[0].displayName(), "Sale");
    EXPECT_TRUE(entries[1].isCommand());
    EXPECT_EQ(entries[1].pathText(), kPlayerStopText);
    EXPECT_FALSE(flags_.playerStopped);
}

TEST_F(RemoteFolderWatcherTest, RefusedRequestsStayWhereTheyAreAndNothingIsDeleted) {
    fs::create_directories(root_.file("Music"));
    std::ofstream(root_.file("Music/x")) << "music";
    std::ofstream(root_.file("Music/x.aud")) << "music";
    TempFolder outside("remote-outside");
    std::ofstream(outside.file("secret.aud")) << "secret";
    auto w = watcher();
    fs::create_symlink(outside.file("secret.aud"), remote("linked.aud"));
    fs::create_symlink(outside.file("secret.aud"), outside.file("link.ply"));

    request("up.ply", kRequestAudioFile, "../Music/x.aud");
    request("up1.ply", kRequestAnnouncement, "../Music/x");
    request("wav.ply", kRequestAudioFile, "annlist.dat");
    request("linked.ply", kRequestAudioFile, "linked.aud");
    std::ofstream(remote("short.ply"), std::ios::binary) << std::string(37, '\1');
    fs::rename(outside.file("link.ply"), remote("moved.ply")); // a link arriving
    EXPECT_TRUE(eventually([&] { return log_.count("ZAZuzizur request") == 6; }))
        << testing::PrintToString(log_.lines());
    std::this_thread::sleep_for(200ms); // a refused request is not taken again
    EXPECT_EQ(log_.count("ZAZuzizur request"), 6u) << testing::PrintToString(log_.lines());
    EXPECT_EQ(playlist_.count(), 0);
    for (const char* kept : {"up.ply", "up1.ply", "wav.ply", "linked.ply", "short.ply", "moved.ply",
                             "linked.aud", "annlist.dat"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(remote(kept)))) << kept;
    EXPECT_TRUE(fs::exists(root_.file("Music/x")));
    EXPECT_TRUE(fs::exists(root_.file("Music/x.aud")));
    EXPECT_TRUE(fs::exists(outside.file("secret.aud")));
    EXPECT_EQ(readText(outside.file("secret.aud")), "secret");

    // The same name written again with a good request is taken.
    request("up.ply", kRequestAnnouncement, "Sale");
    EXPECT_TRUE(eventually([&] { return playlist_.count() == 1; }));
    EXPECT_TRUE(eventually([&] { return !fs::exists(remote("up.ply")); }));
}

TEST_F(RemoteFolderWatcherTest, TwoPlayersOnOneFolderPlayEachRequestOnce) {
    Playlist other;
    auto first = watcher();
    auto second = watcher(other);
    constexpr int kRequests = 40;
    for (int i = 0; i < kRequests; ++i)
        request("r" + std::to_string(i) + ".ply", kRequestAnnouncement, "N" + std::to_string(i));
    ASSERT_TRUE(eventually([&] { return playlist_.count() + other.count() == kRequests; }))
        << playlist_.count() << " + " << other.count();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(playlist_.count() + other.count(), kRequests);
    std::vector<std::string> names;
    for (const Playlist* p : {&playlist_, &other})
        for (const PlaylistEntry& e : p->snapshot()) names.push_back(e.displayName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());

    // The second to start did not clear the folder; the first to leave keeps the list.
    first.reset();
    EXPECT_TRUE(fs::exists(list()));
    second.reset();
    EXPECT_FALSE(fs::exists(list()));
}

TEST_F(RemoteFolderWatcherTest, ALaterPlayerAtTheFolderLeavesItsFilesAlone) {
    auto first = watcher();
    std::ofstream(remote("recording.aud")) << "being recorded";
    Playlist other;
    auto second = watcher(other);
    EXPECT_TRUE(fs::exists(remote("recording.aud")));
}

TEST_F(RemoteFolderWatcherTest, AFolderThatCannotBeWatchedIsLoggedAndTakesNothing) {
    RemoteFolderWatcher w(root_.file("missing"), announcements_, playlist_, flags_, log_,
                          realClock());
    EXPECT_TRUE(eventually([&] { return !w.watching(); }));
    EXPECT_EQ(log_.count("ZAZuzizur: the folder"), 1u);
}

} // namespace
} // namespace kav
