/*
 * Runs the file replacing, reading and copying functions on real files, each test in a temporary
 * folder of its own. The tests plant what could get in the way, such as a link at the target or at
 * the name of the temporary file, then make a call and look at the files concerned. replaceFile()
 * follows a link at the target unless told to replace it, while copyFileThroughTemporary() puts
 * its copy in the link's place.
 */
#include "platform/AtomicFile.h"

#include "tests/core/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace kav::platform {
namespace {
namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesThroughALinkKeepsTheModeAndIgnoresPlantedTemporaries) {
    test::TempFolder dir("atomic");
    const std::string real = dir.file("real.ini");
    const std::string link = dir.file("settings.ini");
    const std::string victim = dir.file("victim");
    std::ofstream(real) << "old";
    std::ofstream(victim) << "precious";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write);
    // A relative link, to be resolved from the folder it lies in and not from the working
    // directory.
    fs::create_symlink("real.ini", link);
    // Someone else's link where the temporary goes must not redirect the write.
    fs::create_symlink(victim, replaceTempPath(real));

    ASSERT_TRUE(replaceFile(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::readText(real), "new");
    EXPECT_EQ(test::readText(victim), "precious");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write);
    // symlink_status() looks at the link itself, so a left-over one counts even if its target is
    // gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(replaceTempPath(real))));

    std::string text;
    EXPECT_EQ(readWholeFile(link, text), ReadStatus::ok);
    EXPECT_EQ(text, "new");
    EXPECT_EQ(readWholeFile(dir.file("none"), text), ReadStatus::missing);
    // A folder exists but has no content to read as a file, so it is `failed` and not `missing`.
    EXPECT_EQ(readWholeFile(dir.path().string(), text), ReadStatus::failed);
    EXPECT_TRUE(syncFileAndFolder(link));
}

TEST(AtomicFile, InAFolderOthersWriteALinkIsReplacedNotFollowed) {
    test::TempFolder dir("atomic-link");
    const std::string victim = dir.file("victim");
    const std::string list = dir.file("annlist.dat");
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, list);
    ASSERT_TRUE(replaceFile(list, "list", FileAccess::shared, LinkAtPath::replace));
    EXPECT_FALSE(fs::is_symlink(list));
    EXPECT_EQ(test::readText(list), "list");
    EXPECT_EQ(test::readText(victim), "precious");
    // The second time there is a plain file at the path, which the same mode has to replace as
    // well.
    ASSERT_TRUE(replaceFile(list, "again", FileAccess::shared, LinkAtPath::replace));
    EXPECT_EQ(test::readText(list), "again");
}

TEST(AtomicFile, ReadsFilesLargerThanOneBuffer) {
    test::TempFolder dir("atomic");
    const std::string path = dir.file("big");
    std::string big(200000, 'x');
    // The odd byte shows a piece that lands in the wrong place, which equal bytes would hide.
    big[123456] = 'y';
    ASSERT_TRUE(replaceFile(path, big));
    std::string text;
    ASSERT_EQ(readWholeFile(path, text), ReadStatus::ok);
    EXPECT_EQ(text, big);
}

TEST(AtomicFile, CopiesThroughATemporaryInPieces) {
    test::TempFolder dir("atomic");
    const std::string from = dir.file("from");
    const std::string to = dir.file("to");
    std::string data(2500, 'a');
    // 2500 bytes in pieces of 1000 leave a short last one, and the 'z' marks its very end.
    data[2499] = 'z';
    std::ofstream(from, std::ios::binary) << data;
    fs::permissions(from, fs::perms::owner_read);
    std::ofstream(to) << "old";

    std::vector<std::pair<int64_t, int64_t>> pieces;
    ASSERT_TRUE(copyFileThroughTemporary(from, to, 1000, [&](int64_t copied, int64_t total) {
        pieces.emplace_back(copied, total);
        return true;
    }));
    EXPECT_EQ(test::readText(to), data);
    EXPECT_EQ(pieces,
              (std::vector<std::pair<int64_t, int64_t>>{{1000, 2500}, {2000, 2500}, {2500, 2500}}));
    // A new file, writable whatever the source's bits.
    EXPECT_NE(fs::status(to).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(fs::exists(fs::symlink_status(copyTempPath(to))));

    // Stopped in the middle: the old file stays and the temporary goes.
    std::ofstream(to, std::ios::trunc) << "old";
    // The callback agrees once and refuses at 2000 of 2500 bytes; a refusal ends the copy, so
    // there is no third call.
    int calls = 0;
    EXPECT_FALSE(
        copyFileThroughTemporary(from, to, 1000, [&](int64_t, int64_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(test::readText(to), "old");
    EXPECT_FALSE(fs::exists(fs::symlink_status(copyTempPath(to))));

    // A link at the target is replaced by the copy; the file it pointed to is left alone.
    const std::string linked = dir.file("linked");
    std::ofstream(linked) << "linked";
    fs::create_symlink(linked, dir.file("link"));
    ASSERT_TRUE(copyFileThroughTemporary(from, dir.file("link")));
    EXPECT_FALSE(fs::is_symlink(dir.file("link")));
    EXPECT_EQ(test::readText(dir.file("link")), data);
    EXPECT_EQ(test::readText(linked), "linked");

    EXPECT_FALSE(copyFileThroughTemporary(dir.file("missing"), dir.file("x")));
    EXPECT_FALSE(copyFileThroughTemporary(dir.path().string(), dir.file("x")));
    EXPECT_FALSE(copyFileThroughTemporary(from, dir.file("no/such/folder/x")));
    // None of the refused copies above may leave even an empty target behind.
    EXPECT_FALSE(fs::exists(dir.file("x")));
}

} // namespace
} // namespace kav::platform
