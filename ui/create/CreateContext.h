#pragma once
// What the recording, preview and CD dialogs need of the running player: its sound
// devices, its dispatcher (the Qt run loop), where the registry values and settings are
// kept, the ingest queue and the clock.
#include "core/Clock.h"
#include "core/Dispatcher.h"
#include "core/Registry.h"
#include "platform/PcmDeviceBackend.h"

#include <functional>
#include <string>

namespace kav {

class PlayerController;

struct CreateContext {
    platform::PcmDeviceBackend* backend = nullptr;
    Dispatcher* dispatcher = nullptr;
    const Clock* clock = nullptr;
    RegistryBranch registry;
    std::string settingsFile;
    std::function<bool(const std::string& record)> queueForProcessing;
};

// The player's devices, dispatcher, clock and settings, its instance's registry branch and
// the process's ingest job.
CreateContext createContextOf(PlayerController& player);

} // namespace kav
