/*
 * Checks the run folder below a data root, in which the sockets lie. prepareRuntimeDir makes the
 * folder or corrects its mode, while findRuntimeDir only looks for it; both are given the length
 * of the longest socket name. If the full path would not fit a socket address, the result names
 * the same folder through an open descriptor instead. Links and folders of other users that are
 * open to everyone are refused, with the reason in the error text.
 */
#include "platform/RuntimeDir.h"
#include "platform/UnixSocket.h"
#include "platform/UnixSocketListener.h"
#include "tests/core/TempFolder.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {
namespace {

using kav::test::ScopedEnv;
using kav::test::TempFolder;
namespace fs = std::filesystem;

constexpr size_t kLongest = 40; // "KAV" + 32 characters + ".sock"

// lstat looks at the entry itself and not at a link's target. The mask keeps the setgid bit, which
// the 02770 check below needs.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(RuntimeDir, LiesInTheDataRootWhenTheSocketsFit) {
    TempFolder root{"rt"};
    const std::string expected = root.path().string() + "/run";
    EXPECT_EQ(runtimeDirPath(root.path().string()), expected);
    EXPECT_EQ(runtimeDirPath(root.path().string() + "/"), expected);

    const RuntimeDir missing = findRuntimeDir(root.path().string(), kLongest);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find(expected), std::string::npos);
    EXPECT_FALSE(fs::exists(expected)); // looking creates nothing

    // This umask would cut a folder made with 0770 down to 0700, so the check below shows that the
    // group's rights do not depend on it. The mask belongs to the whole process and is therefore
    // put back at once.
    const mode_t old = ::umask(077);
    const RuntimeDir made = prepareRuntimeDir(root.path().string(), kLongest);
    ::umask(old);
    ASSERT_TRUE(made.ok()) << made.error;
    EXPECT_EQ(made.path, expected);
    EXPECT_EQ(modeOf(expected) & 0777, 0770u);
    EXPECT_TRUE(findRuntimeDir(root.path().string(), kLongest).ok());

    // A folder of ours opened to everyone is closed again.
    ::chmod(expected.c_str(), 0777);
    ASSERT_TRUE(prepareRuntimeDir(root.path().string(), kLongest).ok());
    EXPECT_EQ(modeOf(expected) & 0777, 0770u);
}

TEST(RuntimeDir, ALongDataRootKeepsItsFolderAndReachesItThroughADescriptor) {
    TempFolder base{"rt"};
    const std::string longRoot = base.file(std::string(90, 'r'));
    fs::create_directory(longRoot);
    const std::string run = longRoot + "/run";
    // Precondition of the test: 90 + 4 + 1 + 40 is already 135 characters without the path of the
    // temporary folder. If the path did fit, the descriptor would not be needed and the checks
    // below would fail.
    ASSERT_GT(run.size() + 1 + kLongest, kMaxSocketPathChars);
    TempFolder xdg{"xdg"};
    for (const char* runtime : {static_cast<const char*>(nullptr), xdg.path().c_str()}) {
        SCOPED_TRACE(runtime ? "with XDG_RUNTIME_DIR" : "without XDG_RUNTIME_DIR");
        // Nothing outside the data root is used, so nobody else can make it first.
        ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(runtimeDirPath(longRoot), run);
        RuntimeDir made = prepareRuntimeDir(longRoot, kLongest);
        ASSERT_TRUE(made.ok()) << made.error;
        // rfind with position 0 asks whether the path starts with this text.
        EXPECT_EQ(made.path.rfind("/proc/self/fd/", 0), 0u) << made.path;
        EXPECT_LE(made.path.size() + 1 + kLongest, kMaxSocketPathChars);
        // With setgid set on the folder, new entries inherit its group.
        EXPECT_EQ(modeOf(run), 02770u);
        EXPECT_TRUE(fs::is_empty(xdg.path()));

        // A socket named through it lies in the folder, and a client with a descriptor of
        // its own reaches it; moved, the folder stays open.
        RuntimeDir moved = std::move(made);
        UnixSocketListener listener;
        ASSERT_TRUE(listener.listen(moved.path + "/KAV" + std::string(32, 'n') + ".sock"));
        // Looked up by the long path, which is fine for file calls; only socket addresses have the
        // short limit.
        EXPECT_TRUE(fs::is_socket(run + "/KAV" + std::string(32, 'n') + ".sock"));
        // The descriptor number in the path means something only while its RuntimeDir is alive, so
        // the client keeps its own object during the connect.
        const RuntimeDir client = findRuntimeDir(longRoot, kLongest);
        ASSERT_TRUE(client.ok()) << client.error;
        EXPECT_TRUE(
            UnixSocket::connect(client.path + "/KAV" + std::string(32, 'n') + ".sock").isOpen());
        listener.close();
        // Closing the listener removed its socket file, so the second round starts with an empty
        // folder.
        EXPECT_TRUE(fs::is_empty(run));
    }
}

TEST(RuntimeDir, RefusesWhatIsNoPlainFolder) {
    TempFolder root{"rt"};
    TempFolder elsewhere{"rt-else"};
    // The target is a real folder, so a check that followed the link would accept it.
    fs::create_directory_symlink(elsewhere.path(), root.path() / "run");
    const RuntimeDir dir = prepareRuntimeDir(root.path().string(), kLongest);
    EXPECT_FALSE(dir.ok());
    EXPECT_NE(dir.error.find("not a folder"), std::string::npos) << dir.error;
}

TEST(RuntimeDir, RefusesFoldersOfOtherUsersThatAreNotClosed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    constexpr uid_t nobody = 65534;
    TempFolder root{"rt"};
    const std::string run = root.path().string() + "/run";
    ASSERT_EQ(::mkdir(run.c_str(), 0770), 0);
    ASSERT_EQ(::chown(run.c_str(), nobody, nobody), 0);
    // Another owner alone is no reason to refuse: the mode 0770 keeps all other users out.
    EXPECT_TRUE(prepareRuntimeDir(root.path().string(), kLongest).ok()); // shared, closed
    ASSERT_EQ(::chmod(run.c_str(), 0777), 0);
    // A folder of our own with mode 0777 is repaired, as the first test shows; one of another user
    // is refused, even for root, who could change it.
    const RuntimeDir open = prepareRuntimeDir(root.path().string(), kLongest);
    EXPECT_FALSE(open.ok());
    EXPECT_NE(open.error.find("open to every user"), std::string::npos) << open.error;

    // The same for a data root too long for socket addresses.
    const std::string longRoot = root.file(std::string(90, 'r'));
    const std::string longRun = longRoot + "/run";
    fs::create_directory(longRoot);
    ASSERT_EQ(::mkdir(longRun.c_str(), 0777), 0);
    // mkdir's mode is reduced by the umask, 022 making 0755 of it, so the open mode has to be set
    // separately.
    ASSERT_EQ(::chmod(longRun.c_str(), 0777), 0);
    ASSERT_EQ(::chown(longRun.c_str(), nobody, nobody), 0);
    const RuntimeDir taken = prepareRuntimeDir(longRoot, kLongest);
    EXPECT_FALSE(taken.ok());
    EXPECT_NE(taken.error.find("open to every user"), std::string::npos) << taken.error;
}

} // namespace
} // namespace kav::platform
