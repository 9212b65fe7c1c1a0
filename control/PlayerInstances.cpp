#include "control/PlayerInstances.h"

#include "control/PlayerList.h"
#include "core/InstancePaths.h"
#include "core/Text.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolders.h"
#include "platform/FileLock.h"
#include "system/DesktopEntry.h"

#include <filesystem>
#include <system_error>

namespace kav {
namespace fs = std::filesystem;
namespace {

Question message(std::string title, std::string text, Question::Icon icon) {
    Question q;
    q.title = std::move(title);
    q.text = std::move(text);
    q.icon = icon;
    return q;
}

bool writeEntry(const std::string& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    platform::FileWriteLock lock(path);
    return lock.locked() && platform::replaceFile(path, text);
}

void removeIfEmpty(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
}

} // namespace

PlayerInstances::PlayerInstances(PlayerInstancesSetup setup, StartEntries& entries,
                                 PlayerProcesses& processes)
    : setup_(std::move(setup)), entries_(entries), processes_(processes) {}

RegistryBranch PlayerInstances::list() const { return playerListBranch(setup_.dataRoot); }

std::vector<PlayerInstances::Row> PlayerInstances::rows() const {
    std::vector<Row> out{{"", 0}};
    const RegistryBranch branch = list();
    const int count = playerCount(branch);
    for (int i = 1; i <= count; ++i) {
        std::string name = playerName(branch, i);
        if (!name.empty()) out.push_back({std::move(name), i});
    }
    return out;
}

std::string PlayerInstances::rowText(const Row& row) {
    return row.index == 0 ? std::string(kDefaultPlayerRow) : row.name;
}

std::string PlayerInstances::statusText(const Row& row) {
    // This player runs; asking its own socket would wait for the thread that asks.
    const bool own = equalsNoCase(row.name, setup_.instanceName);
    return own || processes_.isRunning(row.name) ? "Running" : "Not Running";
}

PlayerInstancesSetup playerInstancesSetup(std::string_view dataRoot, std::string_view instanceName,
                                          std::string_view programPath) {
    fs::path root(dataRoot);
    if (!root.has_filename()) root = root.parent_path();
    return {root.string(), root.parent_path().parent_path().string(), platform::userConfigHome(),
            std::string(instanceName), std::string(programPath)};
}

bool PlayerInstances::nameTaken(std::string_view name) const {
    for (const Row& r : rows()) {
        if (equalsNoCase(rowText(r), name)) return true;
    }
    return false;
}

std::optional<size_t> PlayerInstances::addPlayer(PlayerListPrompt& prompt) {
    if (!setup_.instanceName.empty()) {
        prompt.ask(message("KAV Ambiora",
                           "You can only add extra KAV players through the primary player.",
                           Question::Icon::stop));
        return std::nullopt;
    }
    std::string name;
    for (;;) {
        std::optional<std::string> typed = prompt.askName();
        if (!typed) return std::nullopt;
        name = cutInstanceName(*typed);
        // The name becomes a folder and part of file names: one plain folder name only.
        if (name.empty() || !isValidInstanceName(name)) {
            prompt.ask(message("Player Name Not Valid",
                               "A player name cannot be empty or hold \"/\", \"\\\" or control "
                               "characters, and cannot be \".\" or \"..\". Please try another "
                               "name.",
                               Question::Icon::information));
            continue;
        }
        if (nameTaken(name)) {
            prompt.ask(message("Player Name Exists",
                               "Another player with the same name already exists. Please try "
                               "another name.",
                               Question::Icon::information));
            continue;
        }
        break;
    }
    // Folder and shortcut failures are not reported; the player is still added.
    createInstanceFolders(name, setup_.dataRoot);
    createPlayerShortcuts(name);
    const RegistryBranch branch = list();
    const int n = playerCount(branch) + 1;
    setPlayerName(branch, n, name);
    setPlayerCount(branch, n);
    const std::vector<Row> now = rows();
    openPlayer(now.back());
    return now.size() - 1;
}

bool PlayerInstances::removePlayer(const Row& row, PlayerListPrompt& prompt) {
    if (!setup_.instanceName.empty()) {
        prompt.ask(message("KAV Ambiora",
                           "You can only remove KAV players through the primary player.",
                           Question::Icon::stop));
        return false;
    }
    if (row.index == 0) {
        prompt.ask(message("Cannot Remove Player",
                           "You cannot remove the default player - if you don't want it to run "
                           "Open it and then turn off the \"Run as Service\" option.",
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
    if (prompt.ask(confirm) != Question::Answer::ok) return false;

    // A player still running would write into the folders being deleted.
    if (processes_.isRunning(row.name)) processes_.end(row.name);
    deleteInstanceFolders(row.name, setup_.dataRoot);
    deletePlayerShortcuts(row.name);
    entries_.removePlayerEntries(row.name);
    deletePlayerRegistry(row.name);

    const RegistryBranch branch = list();
    const int count = playerCount(branch);
    if (row.index < 1 || row.index > count) return true;
    for (int j = row.index; j < count; ++j) setPlayerName(branch, j, playerName(branch, j + 1));
    deletePlayerName(branch, count);
    setPlayerCount(branch, count - 1);
    return true;
}

bool PlayerInstances::openPlayer(const Row& row) { return processes_.open(row.name); }

std::string PlayerInstances::shortcutName(const std::string& name) const {
    return "KAV Ambiora [" + name + "].desktop";
}

bool PlayerInstances::createPlayerShortcuts(const std::string& name) {
    DesktopEntry entry;
    entry.name = "KAV Ambiora [" + name + "]";
    entry.comment = "Plays the music and announcements of the player " + name;
    entry.exec = {setup_.programPath, "-x", name};
    entry.icon = "kav-ambiora";
    const std::string text = desktopEntryText(entry);
    const SystemFolders& f = entries_.folders();
    // The machine's menu where this process may write there, else the user's.
    const bool menu = writeEntry(f.machineApplications() + "/" + shortcutName(name), text) ||
                      writeEntry(f.userApplications() + "/" + shortcutName(name), text);
    const bool desktop = writeEntry(f.desktop + "/" + shortcutName(name), text);
    return menu && desktop;
}

void PlayerInstances::deletePlayerShortcuts(const std::string& name) {
    const SystemFolders& f = entries_.folders();
    std::error_code ec;
    for (const std::string& folder : {f.machineApplications(), f.userApplications(), f.desktop})
        fs::remove(folder + "/" + shortcutName(name), ec);
}

void PlayerInstances::deletePlayerRegistry(const std::string& name) {
    if (name.empty()) return;
    std::error_code ec;
    for (const RegistryBranch& b : {machineBranch(setup_.commonAppData, name),
                                    userBranch(setup_.configHome, name)}) {
        fs::remove(b.file, ec);
        const fs::path folder = fs::path(b.file).parent_path();
        removeIfEmpty(folder);
    }
}

} // namespace kav
