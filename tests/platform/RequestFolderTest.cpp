/*
 * Claims, reads and gives back request files in real temporary folders, and checks how two openers
 * of one folder learn of each other. A take moves a file to a name of the taker's choice and fails
 * once the old name is gone; putBack undoes it only while the old name is free. What the calls
 * return is checked, where files are moved, against what std::filesystem sees in the same folder.
 */
#include "platform/RequestFolder.h"

#include "tests/core/TempFolder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace kav::platform {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

void writeBytes(const std::string& path, size_t n) {
    std::ofstream(path, std::ios::binary) << std::string(n, 'x');
}

TEST(RequestFolder, OfManyTakersOfANameExactlyOneGetsIt) {
    TempFolder dir("claim");
    constexpr int kRequests = 50;
    constexpr int kTakers = 4;
    // The files are complete before a thread starts, so a take can fail only because another taker
    // came first.
    for (int i = 0; i < kRequests; ++i) writeBytes(dir.file("r" + std::to_string(i) + ".ply"), 38);
    std::array<RequestFolder, kTakers> folders;
    for (auto& f : folders) f = RequestFolder::open(dir.path().string());
    std::atomic<int> go{0};
    std::array<int, kTakers> won{};
    std::vector<std::thread> takers;
    for (int t = 0; t < kTakers; ++t) {
        takers.emplace_back([&, t] {
            // Each thread counts itself in and spins until all four have done so; otherwise the
            // first could take every file before the last one runs.
            ++go;
            while (go < kTakers) {
            }
            for (int i = 0; i < kRequests; ++i) {
                // Taker and request number are both in the new name, so two takes never share a
                // target: taker 2 on r7.ply makes .taken-2-7.
                const std::string as = ".taken-" + std::to_string(t) + "-" + std::to_string(i);
                // Each thread uses its own folder object and writes only its own slot, so the
                // counts need no lock; they are summed after the joins.
                if (folders[size_t(t)].take("r" + std::to_string(i) + ".ply", as)) ++won[size_t(t)];
            }
        });
    }
    for (auto& t : takers) t.join();
    int total = 0;
    for (int w : won) total += w;
    // 200 attempts meet 50 files: a larger sum would mean a name given twice, a smaller one a name
    // nobody got.
    EXPECT_EQ(total, kRequests);
    int taken = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        taken += e.path().filename().string().starts_with(".taken-");
    EXPECT_EQ(taken, kRequests);
}

TEST(RequestFolder, ReadsOnlyPlainFilesOfTheExactSizeAndNeverThroughALink) {
    TempFolder dir("read");
    TempFolder outside("read-outside");
    writeBytes(dir.file("ok.ply"), 38);
    writeBytes(dir.file("short.ply"), 37);
    writeBytes(dir.file("long.ply"), 39);
    // The link's target has the right size, so only the link itself can be the reason to refuse
    // it.
    writeBytes(outside.file("secret"), 38);
    fs::create_symlink(outside.file("secret"), dir.file("link.ply"));
    ::mkfifo(dir.file("fifo.ply").c_str(), 0600);
    fs::create_directories(dir.path() / "folder.ply");

    RequestFolder folder = RequestFolder::open(dir.path().string());
    ASSERT_TRUE(folder.isOpen());
    std::array<std::byte, 38> bytes{};
    using S = RequestFolder::ReadStatus;
    const std::pair<const char*, S> cases[] = {
        {"ok.ply", S::ok},          {"short.ply", S::wrongSize}, {"long.ply", S::wrongSize},
        {"link.ply", S::link},      {"fifo.ply", S::notAFile},   {"folder.ply", S::notAFile},
        {"missing.ply", S::missing}};
    for (const auto& [name, status] : cases) {
        SCOPED_TRACE(name);
        // The wanted size is that of the buffer, 38 bytes. The fifo has no writer, so an ordinary
        // blocking open for reading would hang here.
        EXPECT_EQ(folder.readExact(name, bytes), status);
    }
    EXPECT_TRUE(folder.isPlainFile("ok.ply"));
    EXPECT_FALSE(folder.isPlainFile("link.ply"));
    EXPECT_FALSE(folder.isPlainFile("missing.ply"));
    const auto names = folder.names();
    // Link, fifo and folder are listed too: names() does not filter by type, so a listed name may
    // still be refused by readExact.
    EXPECT_EQ(names.size(), 6u);
    EXPECT_NE(std::find(names.begin(), names.end(), "link.ply"), names.end());
}

TEST(RequestFolder, APutBackLeavesANewerFileOfTheNameAlone) {
    TempFolder dir("putback");
    RequestFolder folder = RequestFolder::open(dir.path().string());
    writeBytes(dir.file("a.ply"), 1);
    ASSERT_TRUE(folder.take("a.ply", ".mine"));
    EXPECT_FALSE(folder.take("a.ply", ".again")); // gone
    const auto id = folder.identity(".mine");
    ASSERT_TRUE(id);
    EXPECT_TRUE(folder.putBack(".mine", "a.ply"));
    EXPECT_EQ(folder.identity("a.ply"), id); // the same file back

    ASSERT_TRUE(folder.take("a.ply", ".mine"));
    writeBytes(dir.file("a.ply"), 2); // a new request of that name meanwhile
    EXPECT_FALSE(folder.putBack(".mine", "a.ply"));
    // Two bytes is the newer file; the one taken before had one byte.
    EXPECT_EQ(fs::file_size(dir.file("a.ply")), 2u);
    // After a refused putBack the taken file keeps its private name, so neither file is lost.
    EXPECT_TRUE(fs::exists(dir.file(".mine")));
}

TEST(RequestFolder, PlayersAtAFolderKnowWhetherTheyAreAloneAndTheLastToLeave) {
    TempFolder dir("presence");
    RequestFolder first = RequestFolder::open(dir.path().string());
    RequestFolder second = RequestFolder::open(dir.path().string());
    EXPECT_TRUE(first.join());
    // join() is true only for whoever finds nobody else there, leave() only for whoever goes last.
    EXPECT_FALSE(second.join());
    EXPECT_FALSE(first.leave());
    EXPECT_TRUE(second.leave());
    EXPECT_TRUE(first.join()); // alone again
}

} // namespace
} // namespace kav::platform
