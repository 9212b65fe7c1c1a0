// The start steps that belong to the ingest job: the queue an earlier run left is resumed
// with the instance's settings, and a missing MP3 encoder is told with the apt-get line.
#include "audio/ingest/IngestJob.h"
#include "delivery/Components.h"
#include "tests/control/ControllerTestSupport.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::ControllerFixture;

class IngestStartTest : public ::testing::Test, public ControllerFixture {
protected:
    test::TempFolder machine{"ingest-start"};
    test::ScopedEnv appData{"KAV_COMMON_APPDATA", machine.path().c_str()};
    // No encoder unless a test puts one into the components folder.
    test::ScopedEnv path{"PATH", machine.file("bin").c_str()};
    std::string components = machine.file("Orlenfeld/Components");

    size_t encoderQuestions() const {
        return size_t(
            std::count_if(view_.questions.begin(), view_.questions.end(), [](const Question& q) {
                return q.text == encoderMissingMessage() && q.icon == Question::Icon::stop;
            }));
    }
};

TEST_F(IngestStartTest, TheQueueLeftByAnEarlierRunIsResumedAtStart) {
    const std::string song = music("Song", 1.0);
    iniSetBool(settings(), setting::kSettings, "convertmp3", false);
    ASSERT_TRUE(IngestQueue(root() + "/bgalc.bin").append(song));
    startAt("2026-03-02 10:00:00");
    ASSERT_TRUE(ingestJob().waitIdle(20000));
    EXPECT_TRUE(iniGetRaw(song, "raf", "cuein").has_value());
    EXPECT_FALSE(fs::exists(root() + "/bgalc.bin"));
    EXPECT_EQ(itemAudioType(song), kAudioWav); // convertmp3 of this instance is off
}

TEST_F(IngestStartTest, AMissingEncoderIsToldWithTheAptGetLine) {
    startAt("2026-03-02 10:00:00");
    EXPECT_EQ(encoderQuestions(), 1u);
    EXPECT_NE(encoderMissingMessage().find("sudo apt-get install lame"), std::string::npos);
    sim().finish();
    EXPECT_EQ(systemLines("2026-03-02", "The attempted auto-installation of the MP3 encoder"), 1u);
}

TEST_F(IngestStartTest, AnEncoderInTheComponentsFolderIsFound) {
    fs::create_directories(components);
    std::ofstream(components + "/lame") << "#!/bin/sh\n";
    fs::permissions(components + "/lame", fs::perms::owner_all);
    startAt("2026-03-02 10:00:00");
    EXPECT_EQ(encoderQuestions(), 0u);
}

} // namespace
} // namespace kav
