/*
 * Turns the setting into an argument vector, looks its first word up as a program and starts it
 * detached. An empty setting and a failed start both end in a warning, each with its own text.
 * Quotes have no meaning in the split, so a program path containing a space becomes two words.
 */
#include "control/SoundControlPanel.h"

#include "control/ControllerView.h"
#include "platform/ProcessStart.h"
#include "platform/ProgramSearch.h"

namespace kav {

std::vector<std::string> soundControlPanelCommand(std::string_view setting) {
    std::vector<std::string> words;
    std::string word;
    for (char c : setting) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected.
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to store it.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool openSoundControlPanel(std::string_view command, ControllerView& view) {
    const std::vector<std::string> argv = soundControlPanelCommand(command);
    // The first word is read only when there is one; an empty program then skips the start.
    const std::string program = argv.empty()
                                    ? std::string()
                                    : platform::findProgram(argv[0], platform::programSearchPath());
    if (!program.empty() && platform::startDetached(program, argv)) return true;
    Question q;
    q.text = argv.empty() ? std::string("No sound mixer program is set. Enter one in Options, "
                                        "Music & Announcements (for example \"pavucontrol\").")
                          : "The sound mixer program \"" + argv[0] +
                                "\" could not be started. Please check that it is installed, "
                                "or enter another one in Options, Music & Announcements.";
    q.icon = Question::Icon::warning;
    view.ask(q);
    return false;
}

} // namespace kav
