/*
 * Changes files in temporary folders and waits for FolderWatch to report them. Events may arrive
 * some time after the change, so the tests poll with a deadline instead of expecting them at once.
 * seen() throws away the events it reads, which means that changes must be awaited in the order
 * they are made.
 */
#include "platform/FolderWatch.h"

#include "tests/core/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace kav::platform {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Waits (up to 10 s, in short waits) until an event for `name` with `what` arrives.
bool seen(FolderWatch& watch, const std::string& name, uint32_t what) {
    std::vector<FolderWatch::Event> events;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        watch.wait(100, events);
        for (const FolderWatch::Event& e : events)
            if (e.name == name && (e.what & what) == what) return true;
    }
    return false;
}

TEST(FolderWatch, ReportsFilesWrittenRenamedAndDeletedInTheFolderOnly) {
    TempFolder dir("watch");
    fs::create_directories(dir.path() / "sub");
    FolderWatch watch;
    ASSERT_TRUE(watch.ok());
    const int folder =
        watch.watch(dir.path().string(), FolderWatch::kWritten | FolderWatch::kMovedIn |
                                             FolderWatch::kMovedOut | FolderWatch::kDeleted);
    ASSERT_GE(folder, 0);

    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // wait starts.
    std::ofstream(dir.file("a.ply")) << "x";
    EXPECT_TRUE(seen(watch, "a.ply", FolderWatch::kWritten));
    std::ofstream(dir.file("sub/inner.ply")) << "x"; // not a change of the folder itself
    // A rename within one folder is a move out of the old name and into the new one; the new name
    // is awaited.
    fs::rename(dir.file("a.ply"), dir.file("b.ply"));
    EXPECT_TRUE(seen(watch, "b.ply", FolderWatch::kMovedIn));
    fs::remove(dir.file("b.ply"));
    std::vector<FolderWatch::Event> events;
    ASSERT_TRUE(seen(watch, "b.ply", FolderWatch::kDeleted));
    watch.wait(0, events);
    for (const FolderWatch::Event& e : events) EXPECT_NE(e.name, "inner.ply");
}

TEST(FolderWatch, AWakeEndsAWaitWithoutTimeOutAndAFolderThatGoesIsReported) {
    TempFolder dir("watch-wake");
    const std::string watched = dir.file("ZAZuzizur");
    fs::create_directories(watched);
    FolderWatch watch;
    ASSERT_GE(watch.watch(watched, FolderWatch::kWritten), 0);
    EXPECT_LT(watch.watch(dir.file("missing"), FolderWatch::kWritten), 0);

    std::vector<FolderWatch::Event> events;
    // A time of 0 looks without waiting, while the -1 further down waits for as long as it takes.
    EXPECT_FALSE(watch.wait(0, events)); // nothing has happened
    EXPECT_TRUE(events.empty());
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        watch.wake();
    });
    EXPECT_TRUE(watch.wait(-1, events));
    waker.join();
    EXPECT_FALSE(watch.wait(0, events)); // the wake-up was taken

    fs::remove_all(watched);
    bool gone = false;
    // 100 waits of at most 100 ms each: the test gives up after about 10 s.
    for (int i = 0; i < 100 && !gone; ++i) {
        watch.wait(100, events);
        // kFolderGone was not asked for in watch(), which named only kWritten; it has to be
        // reported all the same.
        for (const FolderWatch::Event& e : events)
            gone = gone || (e.what & FolderWatch::kFolderGone);
    }
    EXPECT_TRUE(gone);
}

} // namespace
} // namespace kav::platform
