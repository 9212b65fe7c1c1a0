#pragma once
// The players of a data root as processes: one runs when it answers the presence command
// on its instance socket; it is ended with the exit command and opened as this program
// with "-x <name>".
#include "control/PlayerInstances.h"

#include <string>

namespace kav {

class SocketPlayerProcesses : public PlayerProcesses {
public:
    SocketPlayerProcesses(std::string dataRoot, std::string programPath)
        : dataRoot_(std::move(dataRoot)), programPath_(std::move(programPath)) {}

    bool isRunning(std::string_view name) override;
    // Waits until the player no longer answers, up to endWaitMs.
    void end(std::string_view name) override;
    bool open(std::string_view name) override;

    int endWaitMs = 10000;

private:
    std::string socketPath(std::string_view name) const;

    std::string dataRoot_;
    std::string programPath_;
};

} // namespace kav
