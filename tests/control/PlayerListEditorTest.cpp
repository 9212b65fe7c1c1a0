// The KAV Player List dialog's work: rows, adding with its refusals, removing with the
// list closing up, and opening players.
#include "control/PlayerListEditor.h"

#include "control/PlayerController.h"
#include "control/PlayerList.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ControllerFixture;

// Runs the list editor on a started controller, with a callback that records the arguments of each
// player to be started instead of starting it. Names come from a second callback given to
// addPlayer, while refusals and confirmations go through view_, whose answer is set before the
// call. Each test calls startAt before it makes the editor, because the editor is built on the
// controller. Results are checked in the rows, the stored list and the folders.
class PlayerListEditorTest : public ::testing::Test, public ControllerFixture {
protected:
    PlayerListEditor editor() {
        // The callback holds `this`, so an editor must not outlive its fixture. Returning true
        // reports a successful start.
        return PlayerListEditor(player(), [this](const std::vector<std::string>& args) {
            started.push_back(args);
            return true;
        });
    }
    // Answers the name prompt with each of `names` in turn, then cancels.
    PlayerListEditor::AskName answers(std::vector<std::string> names) {
        // The closure owns both the names and the position, so each call of answers() begins at
        // its first name. It is mutable because the position moves on with every question.
        return [names = std::move(names), i = size_t(0)]() mutable -> std::optional<std::string> {
            if (i < names.size()) return names[i++];
            return std::nullopt;
        };
    }
    std::vector<std::string> rowTexts(const PlayerListEditor& e) {
        std::vector<std::string> out;
        for (const auto& r : e.rows()) out.push_back(PlayerListEditor::rowText(r));
        return out;
    }
    std::vector<std::vector<std::string>> started;
};

TEST_F(PlayerListEditorTest, AddingRefusesRepeatsAndNamesThatCannotBeFolders) {
    startAt("2026-03-02 10:00:00");
    PlayerListEditor e = editor();
    EXPECT_EQ(rowTexts(e), (std::vector<std::string>{"[Default Player]"}));
    EXPECT_EQ(e.addPlayer(answers({"Shop1"})), "Shop1");
    // A name that differs only in case is asked again, so are "" and "a/b".
    EXPECT_EQ(e.addPlayer(answers({"SHOP1", "", "a/b", " Cafe "})), "Cafe");
    std::vector<std::string> titles;
    for (const Question& q : view_.questions) titles.push_back(q.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Player Name Exists", "Player Name", "Player Name"}));
    // With no names the first question is already cancelled, so no row is added and no player
    // started.
    EXPECT_FALSE(e.addPlayer(answers({})));
    EXPECT_EQ(rowTexts(e), (std::vector<std::string>{"[Default Player]", "Shop1", "Cafe"}));
    EXPECT_TRUE(std::filesystem::is_directory(root() + "/Cafe/Music"));
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"-x", "Shop1"}, {"-x", "Cafe"}}));
    // The default player is started without arguments, where a named one gets "-x" and its name.
    EXPECT_TRUE(e.openPlayer(e.rows()[0]));
    EXPECT_TRUE(started.back().empty());
}

TEST_F(PlayerListEditorTest, RemovingTheSecondOfThreeClosesTheList) {
    startAt("2026-03-02 10:00:00");
    PlayerListEditor e = editor();
    for (const char* n : {"A", "B", "C"}) ASSERT_TRUE(e.addPlayer(answers({n})));
    view_.answer = Question::Answer::cancel;
    EXPECT_FALSE(e.removePlayer(e.rows()[2]));
    EXPECT_TRUE(std::filesystem::exists(root() + "/B"));
    // B's settings lie beside the file of the player list, in a file whose name is KAV followed by
    // the player's name.
    const std::string branchB =
        (std::filesystem::path(player().playerList().file).parent_path() / "KAVB.ini").string();
    // Writing a value makes the file exist, so that its absence after the removal proves
    // something.
    regSetInt(RegistryBranch{branchB}, "MP3Encoder", "CBRBitRate", 64);
    view_.answer = Question::Answer::ok;
    EXPECT_FALSE(e.removePlayer(e.rows()[0])); // the default player stays
    EXPECT_EQ(view_.questions.back().title, "Cannot Remove Player");
    ASSERT_TRUE(e.removePlayer(e.rows()[2]));
    EXPECT_FALSE(std::filesystem::exists(root() + "/B"));
    EXPECT_FALSE(std::filesystem::exists(branchB));
    const RegistryBranch& list = player().playerList();
    EXPECT_EQ(playerCount(list), 2);
    EXPECT_EQ(playerName(list, 1), "A");
    EXPECT_EQ(playerName(list, 2), "C");
    // The fallback "gone" comes back only if the key is missing, which tells a deleted entry from
    // one left empty.
    EXPECT_EQ(regGetString(list, "XPlayers", "Player3", "gone"), "gone");
    // The rows are now the default player, A and C. Removing row 1 twice takes A and then C, which
    // has moved up into its place.
    ASSERT_TRUE(e.removePlayer(e.rows()[1]));
    ASSERT_TRUE(e.removePlayer(e.rows()[1]));
    EXPECT_EQ(playerCount(list), 0);
    EXPECT_EQ(regGetString(list, "XPlayers", "Player1", "gone"), "gone");
}

TEST_F(PlayerListEditorTest, AnExtraPlayerOpensButNeitherAddsNorRemoves) {
    startAt("2026-03-02 10:00:00", {"kav", "-x", "Shop"});
    PlayerListEditor e = editor();
    // One copy of the rows serves the whole test, since both refusals leave the list unchanged.
    const auto rows = e.rows();
    ASSERT_EQ(rowTexts(e), (std::vector<std::string>{"[Default Player]", "Shop"}));
    EXPECT_FALSE(e.addPlayer(answers({"New"})));
    EXPECT_FALSE(e.removePlayer(rows[1]));
    // Each refusal asks exactly one question, so index 0 belongs to the adding and index 1 to the
    // removing.
    ASSERT_EQ(view_.questions.size(), 2u);
    EXPECT_EQ(view_.questions[0].text, "You can only add extra KAV players through the primary player.");
    EXPECT_EQ(view_.questions[1].icon, Question::Icon::stop);
    EXPECT_TRUE(e.openPlayer(rows[1]));
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"-x", "Shop"}}));
}

} // namespace
} // namespace kav
