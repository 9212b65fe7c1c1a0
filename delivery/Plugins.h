#pragma once
// The maker's plug-ins (the sound editor, the CD burner): separate programs that record a
// command template where the player finds it, started by runPlugin with the arguments of
// the task (a file to edit, a folder to burn). The template is split into words before the
// arguments go in, and the words are started as an argument vector without a shell, so no
// file name can add a word to the command or run anything else.
#include "core/JobProgress.h"
#include "core/Registry.h"
#include "delivery/Components.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct PluginDescription {
    std::string arguments;     // put in place of "%s" in the command template
    std::string programName;   // the registry app where the plug-in records its template
    std::string templateValue; // the value in its section "Settings" that holds it
    std::string component;     // the install-on-demand component that installs the plug-in
    std::string displayName;   // as the user knows it
    std::string pagePath;      // the plug-in's page on the maker's web site
    bool wait = false;         // return only when the started program has ended
    // When set, a template word that is exactly "%s" becomes these words, each its own
    // argument (the burner's flags and its list), instead of `arguments` as one word.
    std::vector<std::string> argumentWords;
};

// What runPlugin asks of the user.
class PluginPrompt {
public:
    virtual ~PluginPrompt() = default;
    // A question with Yes, No and Cancel; true for Yes.
    virtual bool askYes(std::string_view title, std::string_view text) = 0;
    // Opens a web page in the user's browser.
    virtual void openWebPage(std::string_view url) = 0;
};

struct PluginPlaces {
    // <Common AppData>/Orlenfeld/registry and <config home>/Orlenfeld: the plug-in's
    // template is in <programName>.ini of either, machine first.
    std::string machineRegistryFolder;
    std::string userRegistryFolder;
    ComponentPlaces components;
    // The maker's web address that the plug-in pages are under.
    std::string webAddress;
};
// This process's places, with the web address of kDefaultPluginWebAddress.
PluginPlaces pluginPlaces();
inline constexpr std::string_view kDefaultPluginWebAddress = "https://www.orlenfeld.example";

// How long runPlugin waits for a plug-in started with `wait`.
inline constexpr int64_t kPluginWaitMs = 3'600'000;

// The plug-in's command template, or nothing when it has not recorded one.
std::optional<std::string> pluginTemplate(const PluginDescription& plugin,
                                          const PluginPlaces& places);

// The argument vector of a command template: words separated by blanks, a double-quoted
// part kept in one word (without its quotes); then "%s" in each word replaced by
// `arguments`. Nothing for an empty template or one with an unclosed quote.
std::optional<std::vector<std::string>> pluginCommand(
    std::string_view commandTemplate, std::string_view arguments,
    const std::vector<std::string>& argumentWords = {});

// The question asked when a plug-in is missing.
std::string pluginDownloadQuestion(std::string_view displayName);
inline constexpr std::string_view kPluginDownloadTitle = "Download Required";

// Starts the plug-in, installing its component first when its template is missing; with
// `wait`, waits for its end (at most an hour, or until the progress is stopped). True
// when it was started (and, with wait, the wait is over); false when it is missing (after
// the download question, whose Yes opens the plug-in's page) or could not be started.
bool runPlugin(const PluginDescription& plugin, std::string_view title, JobProgress& progress,
               PluginPrompt& prompt, const PluginPlaces& places);
bool runPlugin(const PluginDescription& plugin, std::string_view title, JobProgress& progress,
               PluginPrompt& prompt);

} // namespace kav
