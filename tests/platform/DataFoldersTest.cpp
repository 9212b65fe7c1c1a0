/*
 * Checks where commonAppData() points and that it makes the folder along with missing parents. The
 * environment decides: KAV_COMMON_APPDATA comes first, then /var/lib if it can be written, then
 * XDG_DATA_HOME, and last .local/share under HOME. ScopedEnv keeps each setting to its own scope,
 * so the cases do not mix.
 */
#include "platform/DataFolders.h"

#include "tests/core/TempFolder.h"
#include "tests/platform/ScopedEnv.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kav::platform {
namespace {

namespace fs = std::filesystem;
using kav::test::ScopedEnv;
using kav::test::TempFolder;

TEST(DataFolders, TheMachineFolderIsMadeWhenMissing) {
    TempFolder temp{"appdata"};
    const fs::path named = temp.path() / "srv" / "kav data";
    {
        ScopedEnv env("KAV_COMMON_APPDATA", named.c_str());
        EXPECT_EQ(commonAppData(), named.string());
        EXPECT_TRUE(fs::is_directory(named));
    }
}

TEST(DataFolders, ThePerUserFolderIsMadeWhenMissing) {
    if (::access("/var/lib", W_OK) == 0) GTEST_SKIP() << "/var/lib is writable: it is chosen";
    TempFolder temp{"appdata"};
    ScopedEnv noOverride("KAV_COMMON_APPDATA", nullptr);
    const fs::path xdg = temp.path() / "xdg" / "data";
    {
        ScopedEnv env("XDG_DATA_HOME", xdg.c_str());
        EXPECT_EQ(commonAppData(), xdg.string());
        EXPECT_TRUE(fs::is_directory(xdg));
    }
    const fs::path home = temp.path() / "new home";
    // XDG_DATA_HOME has to be out of the way, or HOME would not decide.
    ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    ScopedEnv env("HOME", home.c_str());
    EXPECT_EQ(commonAppData(), (home / ".local" / "share").string());
    EXPECT_TRUE(fs::is_directory(home / ".local" / "share"));
}

} // namespace
} // namespace kav::platform
