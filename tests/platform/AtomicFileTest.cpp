/*
 * Replaces and reads real files in a throwaway folder. The first test sets up a link, an unusual
 * mode and an occupied temporary name before one replaceFile call, then checks each of them and
 * reads the result back. The second checks that a long file comes back whole.
 */
#include "platform/AtomicFile.h"

#include "tests/core/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kav::platform {
namespace {
namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesThroughALinkKeepsTheModeAndIgnoresPlantedTemporaries) {
    test::TempFolder dir("atomic");
    const std::string real = dir.file("real.ini");
    const std::string link = dir.file("settings.ini");
    const std::string victim = dir.file("victim");
    // Each unnamed stream closes at the end of its statement, so the text is on disk before the
    // replacement.
    std::ofstream(real) << "old";
    std::ofstream(victim) << "precious";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write);
    // The target is relative, so it is looked up in the link's own folder.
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
    // symlink_status does not follow links, so even a dangling one left here would be seen.
    EXPECT_FALSE(fs::exists(fs::symlink_status(replaceTempPath(real))));

    std::string text;
    EXPECT_EQ(readWholeFile(link, text), ReadStatus::ok);
    EXPECT_EQ(text, "new");
    EXPECT_EQ(readWholeFile(dir.file("none"), text), ReadStatus::missing);
    // A folder exists but has no bytes to read, so it counts as failed and not as missing.
    EXPECT_EQ(readWholeFile(dir.path().string(), text), ReadStatus::failed);
    EXPECT_TRUE(syncFileAndFolder(link));
}

TEST(AtomicFile, ReadsFilesLargerThanOneBuffer) {
    test::TempFolder dir("atomic");
    const std::string path = dir.file("big");
    std::string big(200000, 'x');
    // One odd byte far inside shows pieces that are lost or out of order.
    big[123456] = 'y';
    ASSERT_TRUE(replaceFile(path, big));
    std::string text;
    ASSERT_EQ(readWholeFile(path, text), ReadStatus::ok);
    EXPECT_EQ(text, big);
}

} // namespace
} // namespace kav::platform
