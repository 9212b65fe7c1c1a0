/*
 * Checks the lock file that lets one copy run at a time. Locks are opened first and then acquired,
 * and a refused acquire leaves the other holder in place. Besides the RunLock objects in this
 * process, the flock program is run to see the lock as another process does.
 */
#include "platform/RunLock.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kav::platform {
namespace {

using kav::test::TempFolder;

// Whether another process finds the lock free (util-linux flock, as a second copy would).
bool freeForAnotherProcess(const std::string& path) {
    // -n gives up at once when the lock is taken. When it is free, flock holds it only while true
    // runs.
    const std::string command = "flock -n '" + path + "' true";
    const int status = std::system(command.c_str());
    // A flock that is not installed also ends with another status and so counts as not free.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(RunLock, OneHolderAtATime) {
    TempFolder folder{"runlock"};
    const std::string path = folder.file("KAVRunMutex.lock");
    RunLock first = RunLock::open(path);
    // Two objects on one path compete even within one process.
    RunLock second = RunLock::open(path);
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    EXPECT_TRUE(first.acquire());
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(freeForAnotherProcess(path));
    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(second.tryAcquire());
    second.release();
    EXPECT_TRUE(freeForAnotherProcess(path));
}

TEST(RunLock, IsFreeAgainWhenTheHolderEnds) {
    TempFolder folder{"runlock"};
    const std::string path = folder.file("KAVRunMutex.lock");
    {
        RunLock held = RunLock::open(path);
        ASSERT_TRUE(held.acquire());
        // The lock goes along with the move, and the moved-from object must not release it.
        RunLock moved = std::move(held);
        EXPECT_TRUE(moved.held());
        EXPECT_FALSE(freeForAnotherProcess(path));
    }
    EXPECT_TRUE(freeForAnotherProcess(path));
    EXPECT_TRUE(std::filesystem::exists(path)); // the file stays for the next start
}

TEST(RunLock, IsOpenToTheGroupWhateverTheUmask) {
    TempFolder folder{"runlock"};
    const std::string path = folder.file("KAVRunMutex.lock");
    // This umask would take the group's rights from a newly created file. It is put back right
    // after open, as it applies to the whole process.
    const mode_t old = ::umask(077);
    RunLock lock = RunLock::open(path);
    ::umask(old);
    ASSERT_TRUE(lock.isOpen());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);
}

TEST(RunLock, RefusesLinksAndFolders) {
    TempFolder folder{"runlock"};
    const std::string target = folder.file("elsewhere");
    const std::string link = folder.file("KAVRunMutex.lock");
    std::filesystem::create_symlink(target, link);
    RunLock viaLink = RunLock::open(link);
    EXPECT_FALSE(viaLink.isOpen());
    // The link dangles, so an open that followed it could have created the target.
    EXPECT_FALSE(std::filesystem::exists(target));
    // A lock that did not open can be asked to acquire and just refuses.
    EXPECT_FALSE(viaLink.acquire());
    EXPECT_FALSE(RunLock::open(folder.path().string()).isOpen());
}

} // namespace
} // namespace kav::platform
