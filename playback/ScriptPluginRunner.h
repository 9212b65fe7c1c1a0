#pragma once
// Runs the command of an announcement's script (the text from "--EXEC" on). Called by the
// engine step on the audio thread while it holds the engine lock: it must hand the work to
// a thread of its own and return at once.
#include <string_view>

namespace kav {

class ScriptPluginRunner {
public:
    virtual ~ScriptPluginRunner() = default;
    // `record` is the announcement whose script it is (whether it was made here or came
    // from the supplier decides whether its program may run).
    virtual void runScriptPlugin(std::string_view command, std::string_view record) = 0;
};

} // namespace kav
