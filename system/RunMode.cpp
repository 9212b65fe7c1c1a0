#include "system/RunMode.h"

namespace kav {
namespace {

struct Wanted {
    bool service, machine, user;
};

// The table of the modes: service, machine Run, user Run.
constexpr std::array<Wanted, 5> kModes = {{
    {false, true, false},
    {false, false, true},
    {true, true, false},
    {true, false, true},
    {true, false, false},
}};

} // namespace

RunModeChoice loadRunMode(const StartEntries& entries) {
    const bool machine = entries.hasRunValue(true);
    const bool user = entries.hasRunValue(false);
    const bool service = entries.isServiceInstalled();
    RunModeChoice c;
    c.autostart = machine || user || service;
    if (service)
        c.mode = machine ? 2 : user ? 3 : 4;
    else
        c.mode = user && !machine ? 1 : 0;
    return c;
}

bool applyRunMode(StartEntries& entries, const RunModeChoice& choice) {
    const Wanted w = choice.autostart && choice.mode >= 0 && choice.mode < int(kModes.size())
                         ? kModes[size_t(choice.mode)]
                         : Wanted{false, false, false};
    const ServiceChange service = w.service ? entries.installService() : entries.removeService();
    // A Run entry that cannot be written is not reported, as the service's creation is not.
    if (w.machine)
        entries.setRunValue(true);
    else
        entries.deleteRunValue(true);
    if (w.user)
        entries.setRunValue(false);
    else
        entries.deleteRunValue(false);
    return service == ServiceChange::done;
}

} // namespace kav
