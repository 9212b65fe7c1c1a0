#pragma once
// The command line of the running player: its own at start and every one a second copy
// hands over, switches compared without regard to case, files loaded by what their names
// hold. It keeps when the start banner is due: at the first command line and the first
// after one that held "-service".
#include "control/Handover.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class PlayerController;

class CommandLine {
public:
    explicit CommandLine(PlayerController& player) : player_(player) {}
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Takes the arguments from index 1 in order; the window is shown after the last unless
    // "-logon", "-hide" or "-service" was among them. `handedOver`: "-x" naming the
    // instance that runs starts it again. Returns kCommandLineDone, kCommandLineRefused
    // (not started, or ending) or the first file that failed.
    int32_t run(const std::vector<std::string>& argv, bool handedOver = false);
    // A hand-over: a lone program path shows the window, a lone "-logon" re-adds the tray
    // icon; then the command line.
    int32_t handOver(const std::vector<std::string>& argv);
    // Loads a file by what its name holds: ".kav", ".ann", ".bpl". What went wrong, if
    // anything, is also written to the System Log.
    std::optional<FileProblem> loadFile(std::string_view path);

private:
    PlayerController& player_;
    bool bannerDue_ = true;
};

} // namespace kav
