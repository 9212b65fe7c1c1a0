/*
 * Checks reading, writing and the in-use test on real files. fileInUse must see a shared holder in
 * this process as well as in a forked one, and must turn false again once the holder closes the
 * file or dies.
 */
#include "platform/File.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kav::platform {
namespace {

std::string tempPath(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("kav-file-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(File, SharedHolderMakesFileInUseInThisProcessAndOthers) {
    std::string path = tempPath("a.wav");
    {
        File w = File::open(path, File::Mode::createWrite);
        ASSERT_TRUE(w.isOpen());
        const std::byte data[4]{};
        ASSERT_TRUE(w.write(data));
    }
    // The writer closed at the end of its block, so nothing holds the file now.
    EXPECT_FALSE(fileInUse(path));
    EXPECT_FALSE(fileInUse(path + ".missing"));
    {
        File r = File::open(path, File::Mode::read, File::Share::shared);
        ASSERT_TRUE(r.isOpen());
        EXPECT_TRUE(fileInUse(path));
        // A holder in another process is seen too.
        pid_t child = fork();
        // _exit leaves the child without running the test program's exit handlers or flushing its
        // copied buffers. Status 0 means in use.
        if (child == 0) _exit(fileInUse(path) ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(fileInUse(path));

    // This child opens the file itself, after the fork, so it is the only holder.
    pid_t holder = fork();
    if (holder == 0) {
        File r = File::open(path, File::Mode::read, File::Share::shared);
        sleep(30);
        _exit(0);
    }
    bool seen = false;
    // The child needs time to open the file: up to 200 tries 10 ms apart, about 2 seconds.
    for (int i = 0; i < 200 && !seen; ++i) {
        seen = fileInUse(path);
        if (!seen) usleep(10000);
    }
    EXPECT_TRUE(seen);
    kill(holder, SIGKILL);
    // Waiting makes sure the child is gone and its files are closed before the last check.
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(fileInUse(path));
}

TEST(File, ReadsShortAtEndAndReportsMissingFiles) {
    std::string path = tempPath("b.bin");
    {
        File w = File::open(path, File::Mode::createWrite);
        const std::byte data[3]{std::byte{1}, std::byte{2}, std::byte{3}};
        ASSERT_TRUE(w.write(data));
    }
    File r = File::open(path, File::Mode::read);
    std::byte buf[8]{};
    EXPECT_EQ(r.read(buf), 3);
    EXPECT_EQ(r.read(buf), 0);
    // From offset 1 only 2 of the 3 bytes remain, and they land at the start of buf.
    EXPECT_EQ(r.readAt(1, buf), 2);
    EXPECT_EQ(buf[0], std::byte{2});
    EXPECT_EQ(r.size(), 3);
    File missing = File::open(path + ".none", File::Mode::read);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_NE(missing.lastError(), 0);
}

} // namespace
} // namespace kav::platform
