/*
 * Resolves a component name to the executable that stands for it, and builds the user's advice
 * when none is found. Each lookup goes through componentPath, which tries the two registry
 * branches, then the components folder, then the search path, and stops at the first executable.
 * ensureComponent wraps installComponent in two lookups and reports the error that
 * installComponent leaves to its caller. The overloads without places call componentPlaces()
 * afresh, so nothing is cached between calls.
 */
#include "delivery/Components.h"

#include "core/PathJoin.h"
#include "platform/DataFolders.h"
#include "platform/ProgramSearch.h"

#include <array>

namespace kav {
namespace {

constexpr std::array<ComponentInfo, 3> kComponents{{
    {"mp3el", "lame", "lame"},
    // The maker's plug-ins: no Debian package holds them.
    {"sonsetup", "sonsetup", ""},
    {"disqersetup", "disqersetup", ""},
}};

constexpr std::string_view kRegistryApp = "Components.ini";

} // namespace

std::optional<ComponentInfo> componentInfo(std::string_view name) {
    // The match is exact and case-sensitive: "mp3el" is found, "MP3EL" is not. The copy returned
    // stays valid, because its views point at string literals.
    for (const ComponentInfo& c : kComponents)
        if (c.name == name) return c;
    return std::nullopt;
}

ComponentPlaces componentPlaces() {
    const std::string common = platform::commonAppData();
    const std::string orlenfeld = joinPath(common, "Orlenfeld");
    ComponentPlaces p;
    p.machineRegistry = {joinPath(joinPath(orlenfeld, "registry"), kRegistryApp), true};
    p.userRegistry = {joinPath(joinPath(platform::userConfigHome(), "Orlenfeld"), kRegistryApp),
                      false};
    p.folder = joinPath(orlenfeld, "Components");
    p.searchPath = platform::programSearchPath();
    return p;
}

std::optional<std::string> componentPath(std::string_view name, const ComponentPlaces& places) {
    // An empty name would otherwise make the folder itself, followed by "/", the candidate below.
    if (name.empty()) return std::nullopt;
    for (const RegistryBranch* branch : {&places.machineRegistry, &places.userRegistry}) {
        // A registered path that is no executable file is passed over, so a stale entry does not
        // hide a copy in a later place.
        const std::string path = regGetString(*branch, name, "Path", "");
        if (platform::isExecutableFile(path)) return path;
    }
    const std::optional<ComponentInfo> info = componentInfo(name);
    // The table turns "mp3el" into "lame"; a name it does not hold, say "foo", serves as its own
    // program name.
    const std::string program(info ? info->program : name);
    // A program name from the table or the caller is one file name, never a path.
    if (program.find('/') != std::string::npos) return std::nullopt;
    // With an empty folder the candidate for "lame" would be "/lame" in the root directory.
    if (!places.folder.empty()) {
        const std::string inFolder = places.folder + "/" + program;
        if (platform::isExecutableFile(inFolder)) return inFolder;
    }
    std::string onPath = platform::findProgram(program, places.searchPath);
    if (!onPath.empty()) return onPath;
    return std::nullopt;
}

std::optional<std::string> componentPath(std::string_view name) {
    return componentPath(name, componentPlaces());
}

std::string componentInstallAdvice(std::string_view name) {
    const std::optional<ComponentInfo> info = componentInfo(name);
    if (info && !info->debPackage.empty()) {
        const std::string package(info->debPackage);
        return "Install the Debian package \"" + package + "\": sudo apt-get install " + package;
    }
    const std::string program(info ? info->program : name);
    return "Put the program \"" + program + "\" into " + componentPlaces().folder +
           " or into a folder of PATH.";
}

int installComponent(std::string_view name, JobProgress& progress, const ComponentPlaces& places) {
    progress.setHeading("Install-on-demand");
    progress.setStep(name);
    // Looked up before the stop is tested, so an installed component counts as done even in a job
    // being stopped.
    if (componentPath(name, places)) return kComponentDone;
    if (progress.stopRequested()) return kComponentCancelled;
    // Nothing is fetched or run: the package manager installs, the user tells it to.
    progress.setStep(componentInstallAdvice(name));
    return kComponentFailed;
}

int installComponent(std::string_view name, JobProgress& progress) {
    return installComponent(name, progress, componentPlaces());
}

std::string componentMissingMessage(std::string_view name) {
    return "KAV Ambiora cannot install the required install-on-demand component \"" +
           std::string(name) + "\". " + componentInstallAdvice(name);
}

int ensureComponent(std::string_view name, JobProgress& progress, const ComponentPlaces& places) {
    // A component already in place returns here, leaving the heading and step of the running job
    // untouched.
    if (componentPath(name, places)) return kComponentDone;
    const int r = installComponent(name, progress, places);
    if (r == kComponentCancelled) return r;
    // The second look decides, not the code in r: a program that appeared since the first look
    // still counts.
    if (componentPath(name, places)) return kComponentDone;
    progress.reportError(componentMissingMessage(name));
    return kComponentFailed;
}

int ensureComponent(std::string_view name, JobProgress& progress) {
    return ensureComponent(name, progress, componentPlaces());
}

std::string encoderMissingMessage() {
    return "The attempted auto-installation of the MP3 encoder component has failed. " +
           componentInstallAdvice(kMp3EncoderComponent);
}

} // namespace kav
