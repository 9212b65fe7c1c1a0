#include "core/RecordCache.h"

#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kav::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> listed(RecordCache& cache) {
    std::vector<std::string> out;
    for (size_t i = 0; i < cache.size(); ++i) out.push_back(cache.path(i));
    return out;
}

std::vector<std::string> scanned(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& r : LibraryScan(folder)) out.push_back(r);
    return out;
}

size_t indexOf(RecordCache& cache, const std::string& path) {
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache.path(i) == path) return i;
    ADD_FAILURE() << path << " not listed";
    return 0;
}

// With notifications and with file times only, the cache follows every kind of change the
// way reading the files would, and reads a record again only when it changed.
TEST(RecordCache, FollowsChangesToTheFolderAndReadsOnlyWhatChanged) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "notifications" : "file times");
        TempFolder folder("cache");
        const std::string dir = folder.path().string();
        for (int i = 0; i < 6; ++i) setAnnOrder(folder.file("r" + std::to_string(i) + ".raf"), i);
        std::ofstream(folder.file("notes.txt")) << "not a record";
        RecordCache cache(dir, watch);
        EXPECT_EQ(cache.watching(), watch);
        cache.refresh();
        EXPECT_EQ(listed(cache), scanned(dir));
        for (size_t i = 0; i < cache.size(); ++i) cache.values(i);
        const uint64_t first = cache.reads();
        EXPECT_EQ(first, 6u);

        // Nothing changed: nothing is read.
        cache.refresh();
        for (size_t i = 0; i < cache.size(); ++i) cache.values(i);
        EXPECT_EQ(cache.reads(), first);

        // A write by the record setters (a whole-file replacement), an edit in place, a new
        // record, a removed one and a new name that is not a record.
        const std::string changed = folder.file("r2.raf");
        setAnnOrder(changed, 42);
        const std::string edited = folder.file("r3.raf");
        {
            std::ofstream out(edited, std::ios::trunc);
            out << "[ann]\r\norder=77\r\n[autoplay]\r\nautoplaycount=1\r\nautoplay0time=08:00:"
                   "00\r\n";
        }
        setAnnOrder(folder.file("new.raf"), 9);
        fs::remove(folder.file("r4.raf"));
        std::ofstream(folder.file("other.txt")) << "x";
        cache.refresh();
        EXPECT_EQ(listed(cache), scanned(dir));
        for (size_t i = 0; i < cache.size(); ++i) {
            const ItemValues& v = cache.values(i);
            EXPECT_EQ(v.annOrder, annOrder(cache.path(i))) << cache.path(i);
            EXPECT_EQ(v.autoplayTimes, autoplayTimes(cache.path(i))) << cache.path(i);
        }
        EXPECT_EQ(cache.values(indexOf(cache, changed)).annOrder, 42);
        EXPECT_EQ(cache.values(indexOf(cache, edited)).autoplayTimes,
                  std::vector<int32_t>{8 * 3600});
        // The two changed and the new one.
        EXPECT_EQ(cache.reads(), first + 3);
    }
}

// A record that is a link to a file elsewhere changes where no notification of this
// folder sees it; its file times tell.
TEST(RecordCache, RecordLinkedFromElsewhereIsCheckedByItsFileTimes) {
    TempFolder folder("cache-link");
    fs::create_directories(folder.path() / "lib");
    const std::string target = folder.file("elsewhere.raf");
    setAnnOrder(target, 1);
    fs::create_symlink(target, folder.path() / "lib" / "linked.raf");
    RecordCache cache((folder.path() / "lib").string());
    cache.refresh();
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.values(0).annOrder, 1);
    setAnnOrder(target, 5);
    cache.refresh();
    EXPECT_EQ(cache.values(0).annOrder, 5);
}

// A folder that appears after the cache was made is watched from then on.
TEST(RecordCache, FolderMadeLaterIsPickedUp) {
    TempFolder folder("cache-late");
    const std::string dir = (folder.path() / "Music").string();
    RecordCache cache(dir);
    EXPECT_FALSE(cache.watching());
    cache.refresh();
    EXPECT_EQ(cache.size(), 0u);
    fs::create_directories(dir);
    setMusicRandomize(dir + "/a.raf", 7);
    cache.refresh();
    EXPECT_TRUE(cache.watching());
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.values(0).randomize, 7);
    setMusicRandomize(dir + "/a.raf", 8);
    cache.refresh();
    EXPECT_EQ(cache.values(0).randomize, 8);
}

} // namespace
} // namespace kav::test
