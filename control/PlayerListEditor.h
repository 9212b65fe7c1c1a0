#pragma once
// The "KAV Player List" dialog's work: the rows (the default player, then the extra
// players in the order they were added), whether each runs, and adding, removing and
// opening players. Only the default player adds and removes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class PlayerController;

inline constexpr std::string_view kDefaultPlayerRow = "[Default Player]";

class PlayerListEditor {
public:
    struct Row {
        std::string name; // "" for the default player
        int listIndex = 0; // Player<listIndex>; 0 for the default player
    };
    // Asks the user for a name ("Enter Player Name"); nothing when cancelled.
    using AskName = std::function<std::optional<std::string>()>;
    // Starts the program for a player (its arguments after the program path).
    using StartProgram = std::function<bool(const std::vector<std::string>& args)>;

    // `start` empty: this program itself, detached.
    explicit PlayerListEditor(PlayerController& player, StartProgram start = {});

    // Read afresh from the list; names that are empty are not rows.
    std::vector<Row> rows() const;
    static std::string rowText(const Row& row);
    bool isRunning(const Row& row) const;

    // "&Open": the program with " -x NAME", or alone for the default player.
    bool openPlayer(const Row& row);
    // "&Add": the new player's name, or nothing (refused, cancelled). Its folders are made,
    // it is listed last and opened.
    std::optional<std::string> addPlayer(const AskName& askName);
    // "Remove": after the confirmation, a running player is ended first; then its folders
    // and registry branches go and the list closes up. True when it was removed.
    bool removePlayer(const Row& row);

private:
    // Asks a running player to end and waits up to 1.5 s for it.
    void endPlayer(const Row& row);
    bool refusedInExtraPlayer(const char* text);

    PlayerController& player_;
    StartProgram start_;
};

} // namespace kav
