/*
 * Finds the maker's separate programs, installs them on demand and starts them for a task.
 * runPlugin reads the command template with pluginTemplate, tries installComponent once when there
 * is none, splits the template with pluginCommand and starts the words it gets back. When the
 * template is still missing, the only thing left is the question to the user and the web page.
 * Nothing is kept between calls: the template is read from the ini files again on each one.
 */
#include "delivery/Plugins.h"

#include "core/PathJoin.h"
#include "platform/DataFolders.h"
#include "platform/StartedProcess.h"

#include <chrono>

namespace kav {
namespace {

constexpr std::string_view kSettingsSection = "Settings";

// The name becomes part of a path under the registry folders, so a separator, which could lead out
// of them, is refused along with NUL, the empty name and the two dot names.
bool isFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The search goes on behind the mark, never inside the inserted text, so a "%s" in the arguments
// stays as it is: "-f=%s" with "a%sb" gives "-f=a%sb".
std::string withArguments(std::string_view word, std::string_view arguments) {
    std::string out;
    for (size_t at = 0;;) {
        const size_t mark = word.find("%s", at);
        if (mark == std::string_view::npos) {
            out.append(word.substr(at));
            return out;
        }
        out.append(word.substr(at, mark - at)).append(arguments);
        at = mark + 2;
    }
}

} // namespace

PluginPlaces pluginPlaces() {
    PluginPlaces p;
    p.machineRegistryFolder =
        joinPath(joinPath(platform::commonAppData(), "Orlenfeld"), "registry");
    p.userRegistryFolder = joinPath(platform::userConfigHome(), "Orlenfeld");
    p.components = componentPlaces();
    p.webAddress = std::string(kDefaultPluginWebAddress);
    return p;
}

std::optional<std::string> pluginTemplate(const PluginDescription& plugin,
                                          const PluginPlaces& places) {
    if (!isFileName(plugin.programName) || plugin.templateValue.empty()) return std::nullopt;
    // An empty or missing value in the machine's file falls through to the user's file; the first
    // value with text wins.
    for (const std::string* folder : {&places.machineRegistryFolder, &places.userRegistryFolder}) {
        if (folder->empty()) continue;
        const RegistryBranch branch{joinPath(*folder, plugin.programName + ".ini"), false};
        std::string text = regGetString(branch, kSettingsSection, plugin.templateValue, "");
        if (!text.empty()) return text;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> pluginCommand(
    std::string_view commandTemplate, std::string_view arguments,
    const std::vector<std::string>& argumentWords) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    auto endWord = [&] {
        // The comparison sees the word after its quotes are gone, so "%s" with or without quotes
        // in the template is replaced by the list. A word such as "-f=%s" still gets the arguments
        // as one text.
        if (word == "%s" && !argumentWords.empty())
            words.insert(words.end(), argumentWords.begin(), argumentWords.end());
        else
            words.push_back(withArguments(word, arguments));
    };
    for (char c : commandTemplate) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone begins a word, so "" in the template gives an empty argument instead
            // of vanishing. For example, the template ed "%s" with the arguments my song.wav gives
            // two words, ed and my song.wav.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) endWord();
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) endWord();
    // The first word is the program to start, so a template that begins with "" is refused like an
    // empty one.
    if (words.empty() || words.front().empty()) return std::nullopt;
    return words;
}

std::string pluginDownloadQuestion(std::string_view displayName) {
    return "The free plugin \"" + std::string(displayName) +
           "\" program is required. Do you want to download it now?";
}

bool runPlugin(const PluginDescription& plugin, std::string_view title, JobProgress& progress,
               PluginPrompt& prompt, const PluginPlaces& places) {
    progress.setHeading(title);
    std::optional<std::string> commandTemplate = pluginTemplate(plugin, places);
    if (!commandTemplate) {
        // Installed meanwhile (by the user, from the advice given) is the only way it
        // can appear: nothing is fetched or run to install it.
        if (installComponent(plugin.component, progress, places.components) == kComponentDone)
            commandTemplate = pluginTemplate(plugin, places);
    }
    if (!commandTemplate) {
        if (prompt.askYes(kPluginDownloadTitle, pluginDownloadQuestion(plugin.displayName)))
            prompt.openWebPage(places.webAddress + "/" + plugin.pagePath + ".html");
        return false;
    }
    const std::optional<std::vector<std::string>> argv =
        pluginCommand(*commandTemplate, plugin.arguments, plugin.argumentWords);
    if (!argv) return false;
    platform::StartedProcess process = platform::StartedProcess::start(*argv);
    if (!process.started()) return false;
    if (!plugin.wait) return true;

    progress.setHeading("Please wait for " + plugin.displayName);
    progress.setStep("to close to continue...");
    // The steady clock keeps the limit at 3,600,000 ms, one hour, even when the system time is
    // changed meanwhile.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kPluginWaitMs);
    // A stop or the hour ends the wait, not the plug-in.
    while (!process.waitFor(100)) {
        // This test runs after each wait of 100 ms, so a stop is noticed within about that time.
        // The result is true on this way out as well, because the program was started.
        if (progress.stopRequested() || std::chrono::steady_clock::now() >= deadline) break;
    }
    return true;
}

bool runPlugin(const PluginDescription& plugin, std::string_view title, JobProgress& progress,
               PluginPrompt& prompt) {
    return runPlugin(plugin, title, progress, prompt, pluginPlaces());
}

} // namespace kav
