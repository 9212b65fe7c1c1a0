// kav-tool voices and speak on the real speech library.
#include "audio/OpenAudio.h"
#include "tests/app/ToolRunner.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

TEST(SpeechCommand, VoicesAreListedAndSpeakWritesA22050HzMonoWav) {
    const test::ToolRun voices = test::runTool({"voices"});
    EXPECT_EQ(voices.status, 0);
    // rfind with position 0 matches only at the very start, so voice 0 must be the first thing
    // printed.
    EXPECT_EQ(voices.out.rfind("0 English", 0), 0u);

    test::TempFolder temp("speak");
    const std::string out = temp.file("hello.wav");
    const test::ToolRun speak = test::runTool({"speak", "Hello shoppers", out, "--voice", "0"});
    EXPECT_EQ(speak.status, 0) << speak.err;
    // Reading the file back through the library's own WAV reader checks the header as well as the
    // file's existence.
    const SourceRef s = openWav(out);
    EXPECT_EQ(s->status(), SourceStatus::ok);
    EXPECT_EQ(s->sampleRate(), 22050);
    EXPECT_EQ(s->channels(), 1);
    // Counts the entries of the folder, which was empty before the run: only hello.wav may be
    // there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1); // no work file left beside it
}

TEST(SpeechCommand, BadUsageExitsTwo) {
    test::TempFolder temp("speak");
    // -1 and 99999 lie outside the voice numbers on either side; an empty text is refused as well.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"speak"},
          {"speak", "x", temp.file("a.wav"), "--voice", "-1"},
          {"speak", "x", temp.file("a.wav"), "--voice", "99999"},
          {"speak", "", temp.file("a.wav")},
          {"voices", "extra"}}) {
        EXPECT_EQ(test::runTool(args).status, 2) << args.size();
    }
    // Checked once after the loop, as the speak calls with a path all name the same file: a
    // refused call must not even create it.
    EXPECT_FALSE(std::filesystem::exists(temp.file("a.wav")));
}

} // namespace
} // namespace kav
