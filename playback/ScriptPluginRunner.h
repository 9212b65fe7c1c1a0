#pragma once
// Runs the command of an announcement's script (the text from "--EXEC" on). Called by the
// engine step on the audio thread while it holds the mix and engine locks: it must hand the
// work to a thread of its own and return at once.
#include <string_view>

namespace kav {

class ScriptPluginRunner {
public:
    virtual ~ScriptPluginRunner() = default;
    virtual void runScriptPlugin(std::string_view command) = 0;
};

} // namespace kav
