// Loading the sample files into the default player's library.
#include "control/SampleFiles.h"

#include "control/PlayerController.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/core/ItemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

namespace fs = std::filesystem;

// The samples lie in two folders under the data root and are copied into Announcements and Music
// there. program_ plays the folder of the installed program, the second place a sample may come
// from; it stays empty unless a test writes into it.
class SampleFilesTest : public ::testing::Test, public test::ControllerFixture {
protected:
    // Runs before the body of each test, so the samples are in place before startAt.
    void SetUp() override {
        for (const char* f : {"Announcements_Samples", "Music_Samples"})
            fs::create_directories(root() + "/" + f);
        test::writeText(root() + "/Announcements_Samples/Test Announcement.raf", "[ann]\r\n");
        test::writeText(root() + "/Announcements_Samples/Test Announcement.scp", "Hello");
        test::writeText(root() + "/Music_Samples/Sample Music Only 1.raf", "[raf]\r\n");
        fs::create_directories(program_.path());
    }
    test::TempFolder program_{"program"};
};

TEST_F(SampleFilesTest, CopiesBothFoldersAndAsksToRestart) {
    startAt("2026-03-02 10:00:00");
    // Set before the call, because the question is asked and answered inside loadSampleFiles.
    // Cancel keeps the player running, but the files are already copied by then.
    view_.answer = Question::Answer::cancel;
    loadSampleFiles(player(), program_.path().string());
    EXPECT_EQ(test::readText(root() + "/Announcements/Test Announcement.scp"), "Hello");
    EXPECT_TRUE(fs::exists(root() + "/Announcements/Test Announcement.raf"));
    EXPECT_TRUE(fs::exists(root() + "/Music/Sample Music Only 1.raf"));
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_EQ(view_.questions[0].text, "The sample files have been successfully loaded into KAV. "
                                       "Please restart the software now.");
    EXPECT_EQ(view_.questions[0].buttons, Question::Buttons::okCancel);
    EXPECT_FALSE(player().ended());

    // The second load finds its targets already in place; this time the answer ends the player.
    view_.answer = Question::Answer::ok;
    loadSampleFiles(player(), program_.path().string());
    EXPECT_TRUE(player().ended());
}

TEST_F(SampleFilesTest, AFileThatCannotBeCopiedFromEitherPlaceFails) {
    // A folder stands where the sample must go.
    fs::create_directories(root() + "/Music/Sample Music Only 1.raf/inside");
    startAt("2026-03-02 10:00:00");
    loadSampleFiles(player(), program_.path().string());
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_EQ(view_.questions[0].text,
              "One or more sample files could not be loaded into KAV. You may have to "
              "re-install the software to restore the missing files.");
    // After a failure the question does not lead to a restart.
    EXPECT_FALSE(player().ended());
    // The other files were copied all the same.
    EXPECT_TRUE(fs::exists(root() + "/Announcements/Test Announcement.scp"));
}

TEST_F(SampleFilesTest, AFailedCopyIsTakenFromTheProgramFolder) {
    // A sample that is no file to read (a dangling link) comes from the program's folder.
    fs::create_symlink(root() + "/nowhere", root() + "/Music_Samples/Sample Music Only 2.mp3");
    test::writeText(program_.file("Sample Music Only 2.mp3"), "mp3 bytes");
    // Without the file in the second place either, the whole load counts as failed. The next call
    // finds it in the program's folder, directly there and not in a subfolder for music.
    EXPECT_FALSE(copySampleFiles(root(), root() + "/empty"));
    EXPECT_TRUE(copySampleFiles(root(), program_.path().string()));
    EXPECT_EQ(test::readText(root() + "/Music/Sample Music Only 2.mp3"), "mp3 bytes");
}

} // namespace
} // namespace kav
