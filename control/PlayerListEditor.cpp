#include "control/PlayerListEditor.h"

#include "control/CommandTarget.h"
#include "control/InstanceChannel.h"
#include "control/InstanceClient.h"
#include "control/PlayerController.h"
#include "control/PlayerList.h"
#include "core/Registry.h"
#include "core/InstancePaths.h"
#include "platform/ProcessStart.h"
#include "platform/RuntimeDir.h"
#include "platform/UnixSocket.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace kav {
namespace {

constexpr int kEndTimeoutMs = 5000;
constexpr int kEndWaitMs = 1500;

Question message(std::string title, std::string text, Question::Icon icon) {
    Question q;
    q.title = std::move(title);
    q.text = std::move(text);
    q.icon = icon;
    return q;
}

} // namespace

PlayerListEditor::PlayerListEditor(PlayerController& player, StartProgram start)
    : player_(player), start_(std::move(start)) {
    if (!start_) {
        start_ = [](const std::vector<std::string>& args) {
            const std::string program = platform::ownProgramPath();
            if (program.empty()) return false;
            std::vector<std::string> argv{program};
            argv.insert(argv.end(), args.begin(), args.end());
            return platform::startDetached(program, argv);
        };
    }
}

std::vector<PlayerListEditor::Row> PlayerListEditor::rows() const {
    std::vector<Row> out{{"", 0}};
    const RegistryBranch& list = player_.playerList();
    const int count = playerCount(list);
    for (int i = 1; i <= count; ++i) {
        std::string name = playerName(list, i);
        if (!name.empty()) out.push_back({std::move(name), i});
    }
    return out;
}

std::string PlayerListEditor::rowText(const Row& row) {
    return row.listIndex == 0 ? std::string(kDefaultPlayerRow) : row.name;
}

bool PlayerListEditor::isRunning(const Row& row) const {
    const platform::RuntimeDir dir =
        platform::findRuntimeDir(player_.dataRoot(), kRuntimeLongestFileName);
    if (!dir.ok()) return false;
    // A player listens on its socket; connecting and leaving at once asks nothing of it.
    return platform::UnixSocket::connect(instanceSocketPath(dir.path, row.name)).isOpen();
}

void PlayerListEditor::endPlayer(const Row& row) {
    {
        // The path may name the folder through a descriptor the RuntimeDir holds.
        const platform::RuntimeDir dir =
            platform::findRuntimeDir(player_.dataRoot(), kRuntimeLongestFileName);
        if (!dir.ok()) return;
        sendRemoteCommand(instanceSocketPath(dir.path, row.name), kRemoteExit, std::nullopt,
                          kEndTimeoutMs);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndWaitMs);
    while (isRunning(row) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

bool PlayerListEditor::openPlayer(const Row& row) {
    if (row.listIndex == 0) return start_({});
    return start_({"-x", row.name});
}

bool PlayerListEditor::refusedInExtraPlayer(const char* text) {
    if (player_.instanceName().empty()) return false;
    player_.view().ask(message("KAV Ambiora", text, Question::Icon::stop));
    return true;
}

std::optional<std::string> PlayerListEditor::addPlayer(const AskName& askName) {
    if (refusedInExtraPlayer("You can only add extra KAV players through the primary player."))
        return std::nullopt;
    const RegistryBranch& list = player_.playerList();
    for (;;) {
        const std::optional<std::string> typed = askName();
        if (!typed) return std::nullopt;
        const size_t first = typed->find_first_not_of(" \t");
        const size_t last = typed->find_last_not_of(" \t");
        const std::string name =
            first == std::string::npos ? std::string()
                                       : cutInstanceName(typed->substr(first, last - first + 1));
        // The name becomes a folder and part of the registry branch's name.
        if (name.empty() || !isValidInstanceName(name)) {
            player_.view().ask(message("Player Name",
                                       "A player name cannot be empty or contain \"/\" or "
                                       "\"\\\", and cannot be \".\" or \"..\". Please try "
                                       "another name.",
                                       Question::Icon::information));
            continue;
        }
        if (isPlayerListed(list, name)) {
            player_.view().ask(message("Player Name Exists",
                                       "Another player with the same name already exists. "
                                       "Please try another name.",
                                       Question::Icon::information));
            continue;
        }
        createInstanceFolders(name, player_.dataRoot());
        if (!appendPlayer(list, name)) {
            player_.view().ask(message("KAV Ambiora",
                                       "The player list could not be written; the player \"" +
                                           name + "\" was not added.",
                                       Question::Icon::warning));
            return std::nullopt;
        }
        openPlayer({name, playerCount(list)});
        return name;
    }
}

bool PlayerListEditor::removePlayer(const Row& row) {
    if (refusedInExtraPlayer("You can only remove KAV players through the primary player."))
        return false;
    if (row.listIndex == 0) {
        player_.view().ask(message("Cannot Remove Player",
                                   "You cannot remove the default player - if you don't want it "
                                   "to run Open it and then turn off the \"Run as Service\" "
                                   "option.",
                                   Question::Icon::information));
        return false;
    }
    Question confirm = message("Confirm Delete",
                               "Are you sure you want to remove the player \"" + row.name +
                                   "\"?\r\n\r\nThis will permanently delete all the music and "
                                   "announcements loaded into that player",
                               Question::Icon::question);
    confirm.buttons = Question::Buttons::okCancel;
    confirm.defaultAnswer = Question::Answer::cancel;
    if (player_.view().ask(confirm) != Question::Answer::ok) return false;
    // The list may have changed since the rows were read: the name decides, not the row.
    const RegistryBranch& list = player_.playerList();
    if (playerName(list, row.listIndex) != row.name) return false;

    if (isRunning(row)) endPlayer(row);
    deleteInstanceFolders(row.name, player_.dataRoot());
    // Its machine registry branch lies beside the list's.
    std::error_code ec;
    std::filesystem::remove(
        std::filesystem::path(list.file).parent_path() / (registryAppName(row.name) + ".ini"), ec);
    return removePlayerAt(list, row.listIndex);
}

} // namespace kav
