// Install-on-demand components: where a component's program is found, and what the user
// is told when it is missing.
#include "delivery/Components.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kav {
namespace {

namespace fs = std::filesystem;

// The registries, components folder and search path lie under one temporary folder, so an encoder
// installed on the test machine cannot answer for the component under test.
class ComponentsTest : public ::testing::Test {
protected:
    test::TempFolder dir{"components"};
    ComponentPlaces places;

    ComponentsTest() {
        // The machine and user folders are not among these, so both registries start without a
        // file and a test begins with nothing registered.
        for (const char* d : {"folder", "bin1", "bin2", "elsewhere"})
            fs::create_directories(dir.file(d));
        places.machineRegistry = {dir.file("machine/Components.ini"), false};
        places.userRegistry = {dir.file("user/Components.ini"), false};
        places.folder = dir.file("folder");
        // Colon-separated like PATH. Both folders start empty, so a test decides which of them
        // holds a program.
        places.searchPath = dir.file("bin1") + ":" + dir.file("bin2");
    }
    // The temporary stream closes at the end of its statement, so the script is complete before it
    // is made executable. The path comes back so that a test can register it or expect it.
    std::string program(const std::string& path) {
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
};

// Places are filled from the lowest rank to the highest and nothing is removed, so each new answer
// shows that its place outranks those filled before. The order is machine registration, user
// registration, components folder, search path.
TEST_F(ComponentsTest, TheEncoderIsFoundWhereItWasPutInTheirOrder) {
    EXPECT_FALSE(componentPath("mp3el", places));
    const std::string onPath = program(dir.file("bin2/lame"));
    EXPECT_EQ(componentPath("mp3el", places), onPath);
    // The components folder comes before PATH.
    const std::string inFolder = program(dir.file("folder/lame"));
    EXPECT_EQ(componentPath("mp3el", places), inFolder);
    // A registration comes first; one that names no program counts for nothing.
    regSetString(places.userRegistry, "mp3el", "Path", dir.file("elsewhere/missing"));
    // elsewhere/missing is not created, so the search falls through to the components folder
    // instead of giving up.
    EXPECT_EQ(componentPath("mp3el", places), inFolder);
    const std::string registered = program(dir.file("elsewhere/encoder"));
    regSetString(places.userRegistry, "mp3el", "Path", registered);
    EXPECT_EQ(componentPath("mp3el", places), registered);
    const std::string machine = program(dir.file("elsewhere/machine-encoder"));
    regSetString(places.machineRegistry, "mp3el", "Path", machine);
    EXPECT_EQ(componentPath("mp3el", places), machine);
}

TEST_F(ComponentsTest, ARegistrationOfTheUserAloneCountsAsInstalled) {
    const std::string registered = program(dir.file("elsewhere/sonalto-setup"));
    regSetString(places.userRegistry, "sonsetup", "Path", registered);
    EXPECT_EQ(componentPath("sonsetup", places), registered);
    test::RecordingJobProgress progress;
    EXPECT_EQ(ensureComponent("sonsetup", progress, places), kComponentDone);
    EXPECT_TRUE(progress.errors.empty());
}

TEST_F(ComponentsTest, AProgramNameIsNeverAPath) {
    // The file exists, and ../bin1/x leads to it from folder, bin1 and bin2 alike, so the empty
    // answer cannot come from a missing program.
    program(dir.file("bin1/x"));
    EXPECT_FALSE(componentPath("../bin1/x", places));
    EXPECT_FALSE(componentPath("", places));
}

TEST_F(ComponentsTest, AMissingComponentTellsTheDebianPackageAndTheAptGetLine) {
    test::RecordingJobProgress progress;
    EXPECT_EQ(ensureComponent("mp3el", progress, places), kComponentFailed);
    ASSERT_EQ(progress.errors.size(), 1u);
    EXPECT_EQ(progress.errors[0],
              "KAV Ambiora cannot install the required install-on-demand component \"mp3el\". "
              "Install the Debian package \"lame\": sudo apt-get install lame");
    EXPECT_EQ(progress.headings, std::vector<std::string>{"Install-on-demand"});

    // Installed since: found without a word.
    program(dir.file("bin1/lame"));
    // A fresh recorder, because the first one still holds the error of the failed attempt.
    test::RecordingJobProgress again;
    EXPECT_EQ(ensureComponent("mp3el", again, places), kComponentDone);
    EXPECT_EQ(installComponent("mp3el", again, places), kComponentDone);
    EXPECT_TRUE(again.errors.empty());
}

TEST_F(ComponentsTest, AStoppedInstallIsCancelledWithoutAMessage) {
    test::RecordingJobProgress progress;
    // Nothing is installed here, so without the stop this call would fail with the message tested
    // above.
    progress.stopAt = [](int) { return true; };
    EXPECT_EQ(ensureComponent("mp3el", progress, places), kComponentCancelled);
    EXPECT_TRUE(progress.errors.empty());
}

TEST(ComponentTexts, TheStartUpMessageOfAMissingEncoder) {
    EXPECT_EQ(encoderMissingMessage(),
              "The attempted auto-installation of the MP3 encoder component has failed. Install "
              "the Debian package \"lame\": sudo apt-get install lame");
    EXPECT_EQ(componentInfo("mp3el")->program, "lame");
    EXPECT_TRUE(componentInfo("sonsetup")->debPackage.empty());
    // An unknown name gives a result that tests false, so a caller must check it before using its
    // fields.
    EXPECT_FALSE(componentInfo("unknown"));
}

} // namespace
} // namespace kav
