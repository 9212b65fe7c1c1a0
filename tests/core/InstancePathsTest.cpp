/*
 * Checks how an instance name becomes a set of folders below the data root, and how those folders
 * are made and removed. Resolving a name replaces one current record for the process, which
 * instancePaths() and settingsFile() then read, so the order of the resolve calls matters. Most
 * tests redirect the root into a temporary folder through an environment variable. The path
 * joining beneath it is checked first, including its length limit.
 */
#include "core/InstancePaths.h"
#include "core/PathJoin.h"

#include "TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kav {
namespace {
namespace fs = std::filesystem;

// The parent folder must exist already: a stream that fails to open is not reported here.
void touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(PathJoin, AddsOneSeparatorAndCutsAt259) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // A trailing backslash counts as a separator too. An empty first part gets none, but an empty
    // second part still does, so "/r" becomes "/r/".
    const Case cases[] = {
        {"", "Music", "Music"},          {"/r", "Music", "/r/Music"},
        {"/r/", "Music", "/r/Music"},    {"/r\\", "Music", "/r\\Music"},
        {"/r", "", "/r/"},
    };
    for (const Case& c : cases) EXPECT_EQ(joinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
    std::string longFirst(250, 'a');
    std::string joined = joinPath(longFirst, "settings.ini");
    EXPECT_EQ(joined.size(), 259u);
    EXPECT_EQ(joined, longFirst + "/settings"); // 250 + 1 + 8
    EXPECT_EQ(cutPath(std::string(300, 'p')).size(), 259u);
}

// Points KAV_COMMON_APPDATA at a fresh folder for each test and puts the old value back
// afterwards, because the environment is shared by all tests of the process.
class DataRoot : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("KAV_COMMON_APPDATA");
        // Copied into a string, since the setenv that follows may invalidate the pointer from
        // getenv.
        if (old) old_ = old;
        ::setenv("KAV_COMMON_APPDATA", appData.path().c_str(), 1);
    }
    void TearDown() override {
        if (old_.empty()) ::unsetenv("KAV_COMMON_APPDATA");
        else ::setenv("KAV_COMMON_APPDATA", old_.c_str(), 1);
    }
    // Built together with the fixture, so its path exists before SetUp runs.
    test::TempFolder appData{"appdata"};
    std::string old_;
};

TEST_F(DataRoot, IsMadeUnderCommonAppDataAndComesBackWhenRemoved) {
    // Asking for the root also creates it, as the directory check below shows.
    std::string root = dataRoot();
    EXPECT_EQ(root, (appData.path() / "Orlenfeld" / "KAV").string());
    EXPECT_TRUE(fs::is_directory(root));
    struct stat st {};
    ASSERT_EQ(::stat(root.c_str(), &st), 0);
    // With the set-group-ID bit, new entries inherit the folder's group. Together with group write
    // access this lets accounts of one group share the data, while others cannot write.
    EXPECT_TRUE(st.st_mode & S_ISGID);
    EXPECT_TRUE(st.st_mode & S_IWGRP);
    EXPECT_FALSE(st.st_mode & S_IWOTH);
    // The root has been made once by now. Resolving must create it again and not rely on that
    // earlier call.
    fs::remove_all(appData.path() / "Orlenfeld");
    ASSERT_TRUE(resolveInstancePaths(""));
    EXPECT_TRUE(fs::is_directory(root));
}

TEST_F(DataRoot, DefaultAndExtraPlayersResolveTheirFolders) {
    ASSERT_TRUE(resolveInstancePaths(""));
    // A copy, which the later resolve for "Shop2" does not change.
    InstancePaths def = instancePaths();
    std::string root = dataRoot();
    EXPECT_EQ(def.instanceName, "");
    EXPECT_EQ(def.dataFolder, root);
    EXPECT_EQ(def.settingsFile, root + "/settings.ini");
    EXPECT_EQ(def.musicFolder, root + "/Music");
    EXPECT_EQ(def.announcementsFolder, root + "/Announcements");
    EXPECT_EQ(def.logsFolder, root + "/Logs");
    EXPECT_EQ(def.outputFolder, root + "/Output");
    EXPECT_FALSE(fs::exists(def.musicFolder)); // resolving makes no folder below the root

    ASSERT_TRUE(resolveInstancePaths("Shop2"));
    InstancePaths shop = instancePaths();
    EXPECT_EQ(shop.dataFolder, root + "/Shop2");
    EXPECT_EQ(shop.settingsFile, root + "/Shop2/settings.ini");
    EXPECT_EQ(settingsFile(), shop.settingsFile);
    EXPECT_EQ(shop.remoteFolder, root + "/Shop2/ZAZuzizur");
    EXPECT_FALSE(fs::exists(shop.dataFolder));
    // A re-resolve keeps the name.
    ASSERT_TRUE(resolveInstancePaths());
    // Calling without an argument is not the same as passing "", which would select the default
    // player.
    EXPECT_EQ(instancePaths().instanceName, "Shop2");

    // Forty characters are cut to the first 32.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // A long name is shortened and accepted, not refused, so names that share their first 32
    // characters lead to the same folder.
    ASSERT_TRUE(resolveInstancePaths(forty));
    EXPECT_EQ(instancePaths().instanceName, forty.substr(0, 32));
    EXPECT_EQ(instancePaths().dataFolder, root + "/" + forty.substr(0, 32));
}

TEST_F(DataRoot, NamesThatLeaveTheDataRootAreRefused) {
    ASSERT_TRUE(resolveInstancePaths("Shop2"));
    // Separators of both kinds, the dot names and a control character are refused by all three
    // functions. Each of them would otherwise build a path from the name.
    for (const char* bad : {"..", ".", "a/b", "../x", "a\\b", "tab\there"}) {
        EXPECT_FALSE(resolveInstancePaths(bad)) << bad;
        EXPECT_FALSE(createInstanceFolders(bad)) << bad;
        EXPECT_FALSE(deleteInstanceFolders(bad)) << bad;
    }
    // The failed calls left the current record as it was.
    EXPECT_EQ(instancePaths().instanceName, "Shop2");
    EXPECT_FALSE(deleteInstanceFolders("")); // never the default player's data root
    EXPECT_TRUE(isValidInstanceName("Bar & Grill"));
}

TEST_F(DataRoot, CreateAndDeleteInstanceFolders) {
    std::string root = dataRoot();
    ASSERT_TRUE(createInstanceFolders("Shop2"));
    ASSERT_TRUE(createInstanceFolders("Shop2")); // existing folders are fine
    for (std::string_view sub : kInstanceSubfolders)
        EXPECT_TRUE(fs::is_directory(root + "/Shop2/" + std::string(sub))) << sub;

    // Files lie both beside the subfolders and inside them, and deleting has to clear both before
    // the folders can go.
    touch(root + "/Shop2/settings.ini");
    touch(root + "/Shop2/Music/a.mp3");
    touch(root + "/Shop2/Music/a.raf");
    EXPECT_TRUE(deleteInstanceFolders("Shop2"));
    EXPECT_FALSE(fs::exists(root + "/Shop2"));

    // A further folder inside a subfolder stays, and with it its parents.
    ASSERT_TRUE(createInstanceFolders("Shop3"));
    // Keep is not one of the instance's own subfolders, so deleting does not descend into it.
    fs::create_directory(root + "/Shop3/Music/Keep");
    touch(root + "/Shop3/Music/Keep/inner.raf");
    touch(root + "/Shop3/Music/b.raf");
    touch(root + "/Shop3/Logs/log.txt");
    touch(root + "/Shop3/settings.ini");
    // False means that something was left. The work does not stop at the obstacle: b.raf beside
    // Keep, the Logs folder and the settings file are still removed.
    EXPECT_FALSE(deleteInstanceFolders("Shop3"));
    EXPECT_TRUE(fs::exists(root + "/Shop3/Music/Keep/inner.raf"));
    EXPECT_FALSE(fs::exists(root + "/Shop3/Music/b.raf"));
    EXPECT_FALSE(fs::exists(root + "/Shop3/Logs"));
    EXPECT_FALSE(fs::exists(root + "/Shop3/settings.ini"));
    EXPECT_TRUE(fs::is_directory(root + "/Shop3/Music"));
}

TEST(InstancePaths, ExplicitRecordsForSeveralInstances) {
    InstancePaths a, b;
    // This form takes the root and the record to fill as arguments, so it needs neither the
    // environment nor the fixture, and two instances can be held side by side. The root's trailing
    // slash is kept for the default player and not doubled for "Cafe".
    ASSERT_TRUE(resolveInstancePaths("", "/data/KAV/", a));
    ASSERT_TRUE(resolveInstancePaths("Cafe", "/data/KAV/", b));
    EXPECT_EQ(a.dataFolder, "/data/KAV/");
    EXPECT_EQ(a.settingsFile, "/data/KAV/settings.ini");
    EXPECT_EQ(b.musicFolder, "/data/KAV/Cafe/Music");
}

} // namespace
} // namespace kav
