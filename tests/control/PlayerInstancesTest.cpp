// The player list as the dialog drives it, with recorded answers and processes.
#include "control/PlayerInstances.h"
#include "control/PlayerList.h"
#include "core/InstancePaths.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>

namespace kav {
namespace {

namespace fs = std::filesystem;

// Works a player list against a temporary folder, with a prompt that replays queued names and
// processes that only record what they are told. The primary list is built with an empty instance
// name, while a named instance gives the restricted list of an extra player. Results are read back
// from the rows, from the registry branch under the data root and from the folders and shortcuts
// on disk. The recorded titles and events show which questions were asked and which players were
// opened or ended, in that order.
struct RecordingPrompt : PlayerListPrompt {
    std::deque<std::optional<std::string>> names;
    Question::Answer answer = Question::Answer::ok;
    std::vector<std::string> titles;
    std::optional<std::string> askName() override {
        // An empty queue answers like a cancelled prompt, so the retries after refused names come
        // to an end.
        if (names.empty()) return std::nullopt;
        auto n = names.front();
        names.pop_front();
        return n;
    }
    Question::Answer ask(const Question& q) override {
        titles.push_back(q.title);
        // A question that offers only ok gets ok whatever `answer` holds, so setting cancel
        // affects only questions with a real choice.
        return q.buttons == Question::Buttons::ok ? Question::Answer::ok : answer;
    }
};

struct FakeProcesses : PlayerProcesses {
    std::set<std::string> running;
    std::vector<std::string> events;
    std::function<void(std::string_view)> onEnd;
    bool isRunning(std::string_view name) override { return running.count(std::string(name)); }
    void end(std::string_view name) override {
        // The hook runs before the event is recorded and the name leaves `running`, so it sees the
        // disk as it is at the moment of the call.
        if (onEnd) onEnd(name);
        events.push_back("end " + std::string(name));
        running.erase(std::string(name));
    }
    bool open(std::string_view name) override {
        // Opening does not put the name into `running`. A test that needs a running player sets it
        // by hand.
        events.push_back("open " + std::string(name));
        return true;
    }
};

class PlayerInstancesTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dataRoot()); }
    PlayerInstancesSetup setup(std::string instance = "") const {
        return {dataRoot(), temp_.path().string(), temp_.file("config"), std::move(instance),
                "/usr/bin/kav"};
    }
    std::string dataRoot() const { return temp_.file("Orlenfeld/KAV"); }
    RegistryBranch list() const { return playerListBranch(dataRoot()); }
    std::vector<std::string> names(const PlayerInstances& p) const {
        std::vector<std::string> out;
        for (const auto& r : p.rows()) out.push_back(PlayerInstances::rowText(r));
        return out;
    }
    void add(PlayerInstances& p, std::string name) {
        RecordingPrompt prompt;
        prompt.names = {std::move(name)};
        ASSERT_TRUE(p.addPlayer(prompt).has_value());
    }

    // The order of these members matters: folders_ needs temp_, entries_ needs folders_, and
    // players_ needs temp_ through setup() as well as references to entries_ and processes_.
    // Members are built in this order and destroyed in reverse, so the folder outlives its users.
    test::TempFolder temp_{"player-instances"};
    SystemFolders folders_ = SystemFolders::under(temp_.file("sys"));
    StartEntries entries_{folders_, ServiceUnitSettings{"/usr/bin/kav"}};
    FakeProcesses processes_;
    PlayerInstances players_{setup(), entries_, processes_};
};

TEST_F(PlayerInstancesTest, AddingMakesFoldersShortcutsAndTheListEntryAndOpensThePlayer) {
    RecordingPrompt prompt;
    // An invalid name, then one that differs from a listed one only in case, then a new one.
    add(players_, "Shop2");
    prompt.names = {"", "../x", "SHOP2", "Bar"};
    const auto row = players_.addPlayer(prompt);
    // Row 0 is the default player and Shop2 is row 1, so Bar lands in row 2. The stored count is
    // still 2, because the default player is not counted.
    ASSERT_EQ(row, std::optional<size_t>(2));
    EXPECT_EQ(prompt.titles, (std::vector<std::string>{"Player Name Not Valid",
                                                      "Player Name Not Valid",
                                                      "Player Name Exists"}));
    EXPECT_EQ(names(players_), (std::vector<std::string>{"[Default Player]", "Shop2", "Bar"}));
    EXPECT_EQ(playerCount(list()), 2);
    EXPECT_TRUE(fs::is_directory(dataRoot() + "/Bar/Music"));
    const std::string menu = folders_.machineApplications() + "/KAV Ambiora [Bar].desktop";
    // The line break in the searched text pins the end of the command, so nothing may follow the
    // name.
    EXPECT_NE(test::readText(menu).find("Exec=/usr/bin/kav -x Bar\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(folders_.desktop + "/KAV Ambiora [Bar].desktop"));
    EXPECT_EQ(processes_.events.back(), "open Bar");
}

TEST_F(PlayerInstancesTest, RemovingTheSecondOfThreeEndsItThenMovesTheThirdDown) {
    for (const char* n : {"A", "B", "C"}) add(players_, n);
    processes_.running = {"B"};
    // The player must have ended before anything of it is deleted.
    processes_.onEnd = [&](std::string_view) {
        EXPECT_TRUE(fs::is_directory(dataRoot() + "/B"));
    };
    // Gives B a settings file, without which the check below that this file is gone would pass
    // even if removal never touched it.
    regSetString(machineBranch(temp_.path().string(), "B"), "settings", "x", "1");
    RecordingPrompt prompt;
    // Row 2 is B, since the default player takes row 0 and A row 1.
    ASSERT_TRUE(players_.removePlayer(players_.rows()[2], prompt));
    EXPECT_EQ(prompt.titles, std::vector<std::string>{"Confirm Delete"});
    EXPECT_EQ(processes_.events.back(), "end B");
    EXPECT_EQ(playerCount(list()), 2);
    EXPECT_EQ(playerName(list(), 1), "A");
    // C moves from place 3 to place 2 and place 3 is emptied, so the numbering stays without gaps.
    EXPECT_EQ(playerName(list(), 2), "C");
    EXPECT_EQ(playerName(list(), 3), "");
    EXPECT_FALSE(fs::exists(dataRoot() + "/B"));
    EXPECT_FALSE(fs::exists(folders_.desktop + "/KAV Ambiora [B].desktop"));
    EXPECT_FALSE(fs::exists(machineBranch(temp_.path().string(), "B").file));
    EXPECT_TRUE(fs::exists(dataRoot() + "/C"));

    // The only one left of a list of one goes with Count 0.
    PlayerInstances again(setup(), entries_, processes_);
    // C goes first, so A keeps row 1 for the next call. The onEnd hook is still set and would fail
    // now that B's folder is gone, so these two removals also show that a player that is not
    // running is not ended.
    ASSERT_TRUE(again.removePlayer(again.rows()[2], prompt));
    ASSERT_TRUE(again.removePlayer(again.rows()[1], prompt));
    EXPECT_EQ(playerCount(list()), 0);
    EXPECT_EQ(playerName(list(), 1), "");
}

TEST_F(PlayerInstancesTest, RefusalsAndACancelLeaveEverythingAsItWas) {
    add(players_, "A");
    RecordingPrompt prompt;
    prompt.answer = Question::Answer::cancel;
    EXPECT_FALSE(players_.removePlayer(players_.rows()[1], prompt));
    // The default player is refused outright: the titles below hold no second confirmation.
    EXPECT_FALSE(players_.removePlayer(players_.rows()[0], prompt));
    EXPECT_EQ(prompt.titles,
              (std::vector<std::string>{"Confirm Delete", "Cannot Remove Player"}));

    // An extra player may open others but neither add nor remove them.
    PlayerInstances extra(setup("A"), entries_, processes_);
    RecordingPrompt asked;
    asked.names = {"New"};
    EXPECT_FALSE(extra.addPlayer(asked).has_value());
    EXPECT_FALSE(extra.removePlayer(extra.rows()[1], asked));
    EXPECT_EQ(asked.titles, (std::vector<std::string>{"KAV Ambiora", "KAV Ambiora"}));
    EXPECT_TRUE(extra.openPlayer(extra.rows()[0]));
    // The default player is opened under an empty name, so nothing follows the blank.
    EXPECT_EQ(processes_.events.back(), "open ");
    EXPECT_EQ(playerCount(list()), 1);
    EXPECT_TRUE(fs::is_directory(dataRoot() + "/A"));
}

} // namespace
} // namespace kav
