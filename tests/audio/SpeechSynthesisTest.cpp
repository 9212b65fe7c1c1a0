// Speech rendered by the real espeak-ng library into WAV files.
#include "audio/SpeechSynthesis.h"

#include "audio/OpenAudio.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kav {
namespace {

namespace fs = std::filesystem;

// Long enough to give more than a second of sound and several progress reports.
constexpr const char* kText = "Attention shoppers: the store closes in fifteen minutes.";

TEST(SpeechSynthesis, TheVoiceListIsTheLibrarysVoicesAndStaysTheSameForTheRun) {
    SpeechSynthesis speech;
    const int count = speech.voiceCount();
    ASSERT_GT(count, 1);
    // rfind with position 0 matches only at the very start, so this checks the prefix and not
    // merely that the word occurs.
    EXPECT_EQ(speech.voiceName(0).rfind("English", 0), 0u);
    // The count is one past the last valid index, and such an index yields an empty name.
    EXPECT_EQ(speech.voiceName(count), "");
    EXPECT_EQ(speech.voiceCount(), count);
}

TEST(SpeechSynthesis, AWavOf22050HzMonoThatIsNotSilentWithTheBarFollowingTheWords) {
    test::TempFolder temp("speech");
    const std::string out = temp.file("speech.wav");
    SpeechSynthesis speech;
    test::RecordingJobProgress progress;
    ASSERT_EQ(speech.synthesize(kText, out, 0, progress), SpeechSynthesis::done);
    const SourceRef s = openWav(out);
    ASSERT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(s->sampleRate(), 22050);
    EXPECT_EQ(s->channels(), 1);
    EXPECT_GT(s->length(), 22050); // more than a second of speech
    // The length is in frames; with one channel that is also the number of samples.
    std::vector<Sample> samples(size_t(s->length()));
    s->read(samples);
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    // Compares the swing between the extremes, so a constant offset from zero would not pass as
    // sound.
    EXPECT_GT(*hi - *lo, kPcmPeak / 8);
    ASSERT_GE(progress.fractions.size(), 3u);
    // Equal neighbours pass: the bar may stand still between reports but must never go back.
    EXPECT_TRUE(std::is_sorted(progress.fractions.begin(), progress.fractions.end()));
    EXPECT_EQ(progress.fractions.back(), 1.0);
    EXPECT_TRUE(progress.errors.empty());
}

TEST(SpeechSynthesis, CancelLeavesNoFile) {
    test::TempFolder temp("speech");
    const std::string out = temp.file("speech.wav");
    SpeechSynthesis speech;
    test::RecordingJobProgress progress;
    // Stays true from poll 2 on, so the request holds however often it is asked again, while the
    // polls before it let the work go on.
    progress.stopAt = [](int poll) { return poll >= 2; };
    EXPECT_EQ(speech.synthesize(kText, out, 0, progress), SpeechSynthesis::stopped);
    EXPECT_FALSE(fs::exists(out));
}

TEST(SpeechSynthesis, WithoutAnyVoiceTheMessageAndNoFile) {
    test::TempFolder temp("speech");
    // The folder exists but is empty, so the case is a place without voices, not a missing path.
    fs::create_directories(temp.file("no-voices"));
    const std::string out = temp.file("speech.wav");
    SpeechSynthesis speech(temp.file("no-voices"), "https://example.org/speech");
    EXPECT_EQ(speech.voiceCount(), 0);
    test::RecordingJobProgress progress;
    EXPECT_EQ(speech.synthesize(kText, out, 0, progress), SpeechSynthesis::failed);
    ASSERT_EQ(progress.errors.size(), 1u);
    EXPECT_EQ(progress.errors[0].rfind("No Speech Engine Installed.\r\n\r\n", 0), 0u);
    EXPECT_NE(progress.errors[0].find("https://example.org/speech"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
    // The library's own voices still work after it (it is set up again for them).
    SpeechSynthesis own;
    // A fresh recorder, because the first one already holds the error.
    test::RecordingJobProgress again;
    EXPECT_EQ(own.synthesize("Hello", out, 0, again), SpeechSynthesis::done);
}

} // namespace
} // namespace kav
