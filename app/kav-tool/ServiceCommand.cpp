// kav-tool service install|remove|status|unit: the unit that runs the default player
// before anybody logs on, written into (or removed from) the system, or a root of a test;
// "unit" prints it (the package installs what it prints).
#include "ToolCommand.h"

#include "platform/ProcessStart.h"
#include "platform/StartedProcess.h"
#include "system/StartEntries.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace kav::tool {
namespace {

// Manages the boot-time unit of the player through StartEntries, or just prints its text.
// runService checks the action, gathers the options over their defaults, and validates the result
// before anything is printed or changed. An empty root means the real system, and only then is
// reloadServiceManager hooked in.
constexpr std::string_view kUsage =
    "service install|remove|status|unit [--root DIR] [--program PATH] [--user NAME] [--group NAME]";

// The running service manager re-reads its units; without one there is nothing to tell.
void reloadServiceManager() {
    std::error_code ec;
    // This folder exists only where systemd is the running init, so containers and other init
    // systems skip the call.
    if (!std::filesystem::is_directory("/run/systemd/system", ec)) return;
    platform::StartedProcess p = platform::StartedProcess::start({"systemctl", "daemon-reload"});
    // The wait is bounded and its outcome is not used, so a failed reload does not change the
    // command's exit status.
    if (p.started()) p.waitFor(30000);
}

int runService(Args args) {
    if (args.empty()) return badUsage(kUsage);
    const std::string_view action = args[0];
    if (action != "install" && action != "remove" && action != "status" && action != "unit")
        return badUsage(kUsage);
    std::string root;
    ServiceUnitSettings unit;
    // The kav beside this kav-tool, as the package installs them.
    unit.programPath =
        (std::filesystem::path(platform::ownProgramPath()).parent_path() / "kav").string();
    // Options come strictly in pairs, with the name at i = 1, 3, 5 and its value right after it.
    // "install --root" has no value at index 2 and is bad usage; when an option is repeated, the
    // last value wins.
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return badUsage(kUsage);
        const std::string value(args[i + 1]);
        if (args[i] == "--root")
            root = value;
        else if (args[i] == "--program")
            unit.programPath = value;
        else if (args[i] == "--user")
            unit.user = value;
        else if (args[i] == "--group")
            unit.group = value;
        else
            return badUsage(kUsage);
    }
    // Checked after the loop so that defaults nobody overrode pass through the same tests as given
    // values.
    if (!isValidAccountName(unit.user) || !isValidAccountName(unit.group))
        return badArgument("a user or group name is lower-case letters, digits, '_' and '-'");
    // This also covers the derived default: if the tool's own path came back empty, programPath
    // would be just "kav" and be refused here.
    if (unit.programPath.empty() || unit.programPath[0] != '/')
        return badArgument("the program must be an absolute path");
    // A relative root is taken from the current folder. An empty one must stay empty, as the code
    // below reads it as the real system.
    if (!root.empty() && root[0] != '/') root = std::filesystem::absolute(root).string();

    // Handled before StartEntries is created, so printing the unit needs no system folders and
    // --root has no effect on it.
    if (action == "unit") {
        std::fputs(serviceUnitText(unit).c_str(), stdout);
        return 0;
    }
    StartEntries entries(root.empty() ? SystemFolders::current() : SystemFolders::under(root),
                         unit);
    // Units written under another root are not those the running manager reads, so no reload is
    // set for them.
    if (root.empty()) entries.setUnitsChanged(reloadServiceManager);
    if (action == "status") {
        const bool on = entries.isServiceInstalled();
        std::printf("%s: %s\n", kServiceName, on ? "enabled at boot" : "not installed");
        return on ? 0 : 1;
    }
    // Only install and remove can get this far: the other two actions have returned and unknown
    // ones were refused at the top.
    const ServiceChange change =
        action == "install" ? entries.installService() : entries.removeService();
    if (change == ServiceChange::notAllowed)
        return failed("cannot change the units in " + entries.folders().unitFolder() +
                      " (this needs administrator rights)");
    std::printf("%s: %s\n", kServiceName,
                action == "install" ? "enabled at boot" : "removed");
    return 0;
}

const ToolCommandRegistrar registrar{{
    "service",
    "service install|remove|status|unit [--root DIR] [--program PATH] [--user NAME] [--group NAME]\n"
    "    the service that plays before log-on (status: exit 0 when enabled, 1 when not;\n"
    "    unit: prints the unit file)",
    runService,
}};

} // namespace
} // namespace kav::tool
