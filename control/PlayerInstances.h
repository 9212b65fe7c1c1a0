#pragma once
// The extra players of this machine, as the "KAV Player List" dialog manages them: adding
// one (its folders, its menu and desktop entries, its place in the list), removing one
// (ending it first, then its folders, entries, start entries and registry branch, the
// later ones moving down the list), opening one, and whether each runs.
#include "control/ControllerView.h"
#include "core/Registry.h"
#include "system/StartEntries.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// What the dialog asks of the user.
class PlayerListPrompt {
public:
    virtual ~PlayerListPrompt() = default;
    // "Enter Player Name"; nothing on Cancel.
    virtual std::optional<std::string> askName() = 0;
    virtual Question::Answer ask(const Question& question) = 0;
};

// The players as processes.
class PlayerProcesses {
public:
    virtual ~PlayerProcesses() = default;
    virtual bool isRunning(std::string_view name) = 0;
    // Asks the player to end and returns once it has (or a while has passed).
    virtual void end(std::string_view name) = 0;
    virtual bool open(std::string_view name) = 0;
};

struct PlayerInstancesSetup {
    std::string dataRoot;      // <Common AppData>/Orlenfeld/KAV
    std::string commonAppData; // where the machine's registry branches live
    std::string configHome;    // where the user's registry branches live
    std::string instanceName;  // of this process; "" for the default player
    std::string programPath;   // what the shortcuts start
};

// The setup of the players of the data root of a running player (this user's registry).
PlayerInstancesSetup playerInstancesSetup(std::string_view dataRoot, std::string_view instanceName,
                                          std::string_view programPath);

inline constexpr std::string_view kDefaultPlayerRow = "[Default Player]";

class PlayerInstances {
public:
    PlayerInstances(PlayerInstancesSetup setup, StartEntries& entries, PlayerProcesses& processes);

    struct Row {
        std::string name; // "" for the default player
        int index = 0;    // Player<index>; 0 for the default player
    };
    // "[Default Player]" first, then the listed players; empty names are not shown.
    std::vector<Row> rows() const;
    static std::string rowText(const Row& row);
    // "Running" or "Not Running".
    std::string statusText(const Row& row);

    // The row of the player added (and opened), or nothing.
    std::optional<size_t> addPlayer(PlayerListPrompt& prompt);
    // True when the player was removed.
    bool removePlayer(const Row& row, PlayerListPrompt& prompt);
    bool openPlayer(const Row& row);

    // The entries "KAV Ambiora [<name>].desktop" in the menu and on the desktop.
    bool createPlayerShortcuts(const std::string& name);
    void deletePlayerShortcuts(const std::string& name);
    // The player's machine and user branches, then the registry folders left empty.
    void deletePlayerRegistry(const std::string& name);

    std::string shortcutName(const std::string& name) const;

private:
    RegistryBranch list() const;
    bool nameTaken(std::string_view name) const;

    PlayerInstancesSetup setup_;
    StartEntries& entries_;
    PlayerProcesses& processes_;
};

} // namespace kav
