/*
 * Checks where the folder for the sockets lies and who may enter it. runtimeDirPath only works out
 * the path, findRuntimeDir looks without creating, and prepareRuntimeDir creates the folder or
 * corrects its mode. A short data root gets a run folder shared with the group; one too long for a
 * socket path gets a private folder elsewhere. The tests change the umask and the environment and
 * put both back.
 */
#include "platform/RuntimeDir.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {
namespace {

using kav::test::TempFolder;
namespace fs = std::filesystem;

constexpr size_t kLongest = 40; // "KAV" + 32 characters + ".sock"

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value removes the variable. The name is kept as a pointer, so it must outlive the
    // object; the tests pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set, which differs from set to an empty text.
    std::optional<std::string> old_;
};

// lstat looks at a link itself and not at its target. The mask keeps the setuid, setgid and sticky
// bits; some callers drop them, as a new folder can inherit setgid from its parent.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(RuntimeDir, LiesInTheDataRootWhenTheSocketsFit) {
    TempFolder root{"rt"};
    const std::string expected = root.path().string() + "/run";
    EXPECT_EQ(runtimeDirPath(root.path().string(), kLongest), expected);
    EXPECT_EQ(runtimeDirPath(root.path().string() + "/", kLongest), expected);

    const RuntimeDir missing = findRuntimeDir(root.path().string(), kLongest);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find(expected), std::string::npos);
    EXPECT_FALSE(fs::exists(expected)); // looking creates nothing

    // Under this umask a plain mkdir gives at most 0700, so the group's rights must be set
    // explicitly.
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

TEST(RuntimeDir, FallsBackToAShortPerUserFolderForALongDataRoot) {
    TempFolder runtime{"xdg"};
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().c_str());
    // 109 characters, and with "/run/" and the longest socket name 154, while a Linux socket
    // address holds 108 bytes.
    const std::string longRoot = "/srv/" + std::string(90, 'r') + "/Orlenfeld/KAV";
    // Same length and a different letter, so the short name must depend on the text of the root.
    const std::string otherRoot = "/srv/" + std::string(90, 's') + "/Orlenfeld/KAV";
    const std::string path = runtimeDirPath(longRoot, kLongest);
    // rfind from position 0 tests only the start of the path.
    EXPECT_EQ(path.rfind(runtime.path().string() + "/kav-", 0), 0u) << path;
    // The 1 is for the slash between folder and socket name.
    EXPECT_LE(path.size() + 1 + kLongest, kMaxSocketPathChars);
    EXPECT_EQ(runtimeDirPath(longRoot + "/", kLongest), path);
    EXPECT_NE(runtimeDirPath(otherRoot, kLongest), path); // two data roots never meet

    const RuntimeDir made = prepareRuntimeDir(longRoot, kLongest);
    ASSERT_TRUE(made.ok()) << made.error;
    EXPECT_EQ(made.path, path);
    // The whole mode is compared: unlike the folder in the data root, this one is closed to the
    // group as well.
    EXPECT_EQ(modeOf(path), 0700u);
}

TEST(RuntimeDir, WithoutARuntimeFolderUsesTmpWithTheUserInTheName) {
    ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    TempFolder root{"rt"};
    const std::string longRoot = root.path().string() + "/" + std::string(90, 'r');
    const std::string path = runtimeDirPath(longRoot, kLongest);
    // /tmp is shared by all users, so the effective user id in the name keeps them apart.
    EXPECT_EQ(path.rfind("/tmp/kav-" + std::to_string(::geteuid()) + "-", 0), 0u) << path;
    const RuntimeDir made = prepareRuntimeDir(longRoot, kLongest);
    EXPECT_TRUE(made.ok()) << made.error;
    // This folder lies outside the TempFolder, so it has to be removed by hand.
    fs::remove(path);
}

TEST(RuntimeDir, RefusesWhatIsNoPlainFolder) {
    TempFolder root{"rt"};
    TempFolder elsewhere{"rt-else"};
    // The link leads to a real folder, so a check that followed links would accept it.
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
    // The umask can only take rights away here, so the folder is closed to others either way.
    ASSERT_EQ(::mkdir(run.c_str(), 0770), 0);
    ASSERT_EQ(::chown(run.c_str(), nobody, nobody), 0);
    EXPECT_TRUE(prepareRuntimeDir(root.path().string(), kLongest).ok()); // shared, closed
    // chmod is not subject to the umask, so the folder really is open to everyone. Being owned by
    // another user, it is refused and not corrected.
    ASSERT_EQ(::chmod(run.c_str(), 0777), 0);
    const RuntimeDir open = prepareRuntimeDir(root.path().string(), kLongest);
    EXPECT_FALSE(open.ok());
    EXPECT_NE(open.error.find("open to every user"), std::string::npos) << open.error;

    TempFolder runtime{"xdg"};
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().c_str());
    const std::string longRoot = "/srv/" + std::string(90, 'r');
    const std::string own = runtimeDirPath(longRoot, kLongest);
    // In the per-user place even a closed folder is refused when its owner is someone else, while
    // in the data root a closed one was accepted.
    ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(::chown(own.c_str(), nobody, nobody), 0);
    const RuntimeDir taken = prepareRuntimeDir(longRoot, kLongest);
    EXPECT_FALSE(taken.ok());
    EXPECT_NE(taken.error.find("another user"), std::string::npos) << taken.error;
}

} // namespace
} // namespace kav::platform
