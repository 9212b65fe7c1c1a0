// Speech from several threads at once: the speech library keeps one state for the process,
// so every synthesis and voice listing must take its turn, and each file comes out whole.
#include "audio/OpenAudio.h"
#include "audio/SpeechSynthesis.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kav {
namespace {

TEST(SpeechThreads, SynthesesAndVoiceListsOnFourThreadsEachGiveAWholeFile) {
    test::TempFolder temp("speech-threads");
    SpeechSynthesis shared;
    constexpr int kThreads = 4;
    std::vector<SpeechSynthesis::Result> results(kThreads, SpeechSynthesis::failed);
    std::vector<int> counts(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Half use their own object (their own voice list), half the shared one.
            SpeechSynthesis own;
            SpeechSynthesis& speech = t % 2 ? own : shared;
            counts[size_t(t)] = speech.voiceCount();
            test::RecordingJobProgress progress;
            results[size_t(t)] = speech.synthesize("Checkout " + std::to_string(t) + " is open.",
                                                   temp.file(std::to_string(t) + ".wav"), 0,
                                                   progress);
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(results[size_t(t)], SpeechSynthesis::done);
        EXPECT_EQ(counts[size_t(t)], counts[0]);
        const SourceRef s = openWav(temp.file(std::to_string(t) + ".wav"));
        EXPECT_EQ(s->status(), SourceStatus::ok);
        EXPECT_GT(s->length(), 11025);
    }
}

} // namespace
} // namespace kav
