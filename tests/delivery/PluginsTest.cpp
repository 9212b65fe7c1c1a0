// runPlugin: the command template split into words before the arguments go in, the
// program started without a shell, the wait, and the question when it is missing.
#include "delivery/Plugins.h"
#include "tests/core/RecordingJobProgress.h"
#include "tests/core/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kav {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Checks first the pure step, a template turned into a word list or refused, and then whole runs
// of runPlugin with a small shell script as the plug-in. The fixture points the registry and
// component folders into a temporary folder, so a template exists only where a test registers one.
// The script leaves its arguments in a file named args; whether that file exists when runPlugin
// returns tells if the call waited. A recording prompt answers the download question and keeps
// what was asked and opened.
TEST(PluginCommand, SplitsTheTemplateBeforeTheArgumentsGoIn) {
    struct Case {
        const char* commandTemplate;
        const char* arguments;
        std::optional<Words> want;
    };
    // Quotes keep blanks inside a word, and %s may stand within a longer word, more than once. A
    // quoted empty word is kept as an argument, but as the program it makes the template invalid,
    // as do a blank template and a quote left open. A template without %s drops the arguments.
    const Case cases[] = {
        {"editor \"%s\"", "/m/My Song.wav", Words{"editor", "/m/My Song.wav"}},
        {"\"/opt/Son alto/son\"  --open=%s\t-q", "/a b",
         Words{"/opt/Son alto/son", "--open=/a b", "-q"}},
        // Whatever the arguments hold stays one word and is never read again.
        {"editor %s", "x\"; rm -rf ~; echo \"", Words{"editor", "x\"; rm -rf ~; echo \""}},
        {"editor %s", "$(touch pwned) `id` %s", Words{"editor", "$(touch pwned) `id` %s"}},
        {"editor %s:%s", "a", Words{"editor", "a:a"}},
        {"editor \"\" x", "a", Words{"editor", "", "x"}},
        {"", "a", std::nullopt},
        {"   ", "a", std::nullopt},
        {"\"\" x", "a", std::nullopt},
        {"editor \"%s", "a", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pluginCommand(c.commandTemplate, c.arguments), c.want) << c.commandTemplate;
}

class RecordingPrompt final : public PluginPrompt {
public:
    // No is the default, so a page opens only in a test that asks for it.
    bool answer = false;
    std::vector<std::pair<std::string, std::string>> asked;
    std::vector<std::string> opened;
    bool askYes(std::string_view title, std::string_view text) override {
        asked.emplace_back(title, text);
        return answer;
    }
    void openWebPage(std::string_view url) override { opened.emplace_back(url); }
};

class RunPluginTest : public ::testing::Test {
protected:
    test::TempFolder dir{"plugins"};
    PluginPlaces places;
    PluginDescription plugin;
    RecordingPrompt prompt;
    test::RecordingJobProgress progress;

    RunPluginTest() {
        // Only paths are set here; no template is written, which is the state the test of a
        // missing plug-in relies on.
        places.machineRegistryFolder = dir.file("machine");
        places.userRegistryFolder = dir.file("user");
        places.components.machineRegistry = {dir.file("machine/Components.ini"), false};
        places.components.userRegistry = {dir.file("user/Components.ini"), false};
        places.components.folder = dir.file("components");
        places.components.searchPath = dir.file("bin");
        places.webAddress = "https://maker.example";
        plugin.programName = "Sonalto";
        plugin.templateValue = "EditCommand";
        plugin.component = "sonsetup";
        plugin.displayName = "Sonalto";
        plugin.pagePath = "sonalto";
    }
    // A plug-in that writes its arguments, one a line, to <dir>/args, after `delay`.
    std::string script(const std::string& delay = "0") {
        const std::string path = dir.file("plugin.sh");
        // The output goes to args.tmp and is then renamed within the same folder, so args appears
        // in one step with its full content. A test that polls for the name can't read half a
        // file.
        std::ofstream(path) << "#!/bin/sh\nsleep " << delay << "\nprintf '%s\\n' \"$@\" >\""
                            << dir.file("args.tmp") << "\"\nmv \"" << dir.file("args.tmp")
                            << "\" \"" << dir.file("args") << "\"\n";
        // The file was created without the execute bit, and the program is started directly, so it
        // needs one.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    void registerTemplate(const std::string& folder, const std::string& text) {
        // The file name, and the value name EditCommand, must match programName and templateValue
        // set in the constructor, or the template is not found.
        regSetString(RegistryBranch{folder + "/Sonalto.ini", false}, "Settings", "EditCommand",
                     text);
    }
};

TEST_F(RunPluginTest, StartsTheTemplateWithTheArgumentsAsOneWordAndWaits) {
    // The 0.2 second delay makes the wait visible: a call that returned early would find no args
    // file.
    registerTemplate(places.machineRegistryFolder, "\"" + script("0.2") + "\" --edit \"%s\"");
    // A shell would run both touch commands, one after the semicolon and one inside $( ). Either
    // file existing afterwards would show that a shell had read the text.
    plugin.arguments =
        "/m/Song; touch " + dir.file("pwned") + " $(touch " + dir.file("pwned2") + ")";
    plugin.wait = true;
    EXPECT_TRUE(runPlugin(plugin, "Edit", progress, prompt, places));
    // Waited for: the plug-in's work is there when runPlugin returns.
    EXPECT_EQ(test::readText(dir.file("args")), "--edit\n" + plugin.arguments + "\n");
    EXPECT_FALSE(fs::exists(dir.file("pwned")));
    EXPECT_FALSE(fs::exists(dir.file("pwned2")));
    EXPECT_EQ(progress.headings, (std::vector<std::string>{"Edit", "Please wait for Sonalto"}));
    EXPECT_EQ(progress.steps, std::vector<std::string>{"to close to continue..."});
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(RunPluginTest, WithoutWaitItReturnsWhileThePluginRuns) {
    // Registered in the user's folder this time, where the other tests use the machine's, so both
    // places are covered.
    registerTemplate(places.userRegistryFolder, script("0.5") + " %s");
    plugin.arguments = "x";
    EXPECT_TRUE(runPlugin(plugin, "Edit", progress, prompt, places));
    // Checked well inside the script's half second; a call that waited would fail here.
    EXPECT_FALSE(fs::exists(dir.file("args")));
    // Ten seconds is only an upper limit for a slow machine. The loop ends as soon as the file is
    // there, and it also lets the script finish before the fixture goes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(dir.file("args")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::readText(dir.file("args")), "x\n");
}

TEST_F(RunPluginTest, AStopEndsTheWaitButNotThePlugin) {
    registerTemplate(places.machineRegistryFolder, script("0.5"));
    plugin.wait = true;
    // The stop holds from poll 2 onwards, long before the script's half second is over.
    progress.stopAt = [](int poll) { return poll >= 2; };
    // Still true, because the result tells that the plug-in was started, not that it was closed.
    EXPECT_TRUE(runPlugin(plugin, "Edit", progress, prompt, places));
    EXPECT_FALSE(fs::exists(dir.file("args")));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(dir.file("args")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(dir.file("args")));
}

TEST_F(RunPluginTest, AMissingPluginBringsTheDownloadQuestion) {
    EXPECT_FALSE(runPlugin(plugin, "Edit", progress, prompt, places));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].first, "Download Required");
    EXPECT_EQ(prompt.asked[0].second,
              "The free plugin \"Sonalto\" program is required. Do you want to download it now?");
    EXPECT_TRUE(prompt.opened.empty());

    // The second call finds the same state, but now the answer is yes. The page address is built
    // from webAddress, pagePath and ".html", and the result stays false because no plug-in was
    // started.
    prompt.answer = true;
    EXPECT_FALSE(runPlugin(plugin, "Edit", progress, prompt, places));
    EXPECT_EQ(prompt.opened, std::vector<std::string>{"https://maker.example/sonalto.html"});
}

TEST_F(RunPluginTest, ATemplateThatCannotStartIsFalseWithoutAQuestion) {
    // Here a template is found but its program does not exist. The download question belongs to a
    // template that is not registered, so it must not come up.
    registerTemplate(places.machineRegistryFolder, "/no/such/plugin %s");
    EXPECT_FALSE(runPlugin(plugin, "Edit", progress, prompt, places));
    // This replaces the earlier value under the same key. The open quote makes pluginCommand give
    // no words, so there is nothing to start.
    registerTemplate(places.machineRegistryFolder, "plugin \"%s");
    EXPECT_FALSE(runPlugin(plugin, "Edit", progress, prompt, places));
    EXPECT_TRUE(prompt.asked.empty());
    // A program name that is not one file name finds no template.
    plugin.programName = "../machine/Sonalto";
    // Joined to the machine folder, this name would lead back to the Sonalto.ini registered above.
    // The empty result therefore comes from refusing the name, not from a file that is absent.
    EXPECT_FALSE(pluginTemplate(plugin, places));
}

} // namespace
} // namespace kav
