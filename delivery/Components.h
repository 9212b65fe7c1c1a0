#pragma once
// Install-on-demand components: companion programs that are not part of the player (the
// MP3 encoder "mp3el", the plug-ins' installers). On this system a component is a program
// installed from a Debian package or dropped into the components folder. It counts as
// installed when one of these names an executable file, looked at in this order:
// - the registration: value "Path" of section <name> in <Common AppData>/Orlenfeld/
//   registry/Components.ini (the machine's), then in <config home>/Orlenfeld/
//   Components.ini (the user's);
// - <Common AppData>/Orlenfeld/Components/<program>;
// - <program> in the folders of PATH.
// Nothing is downloaded or run to install one: the user is told which Debian package
// holds it and the apt-get line that installs it.
#include "core/JobProgress.h"
#include "core/Registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace kav {

// The component of the ingest job's MP3 encoder.
inline constexpr std::string_view kMp3EncoderComponent = "mp3el";

struct ComponentInfo {
    std::string_view name;       // "mp3el"
    std::string_view program;    // the executable's file name, "lame"
    std::string_view debPackage; // the Debian package that installs it; "" when none does
};

// What is known of a component name; nothing for one the system does not use.
std::optional<ComponentInfo> componentInfo(std::string_view name);

// Where components are looked for.
struct ComponentPlaces {
    RegistryBranch machineRegistry;
    RegistryBranch userRegistry;
    std::string folder;
    std::string searchPath; // PATH-style
};
// The places of this process: from <Common AppData>, the user's config home and PATH.
ComponentPlaces componentPlaces();

// The component's program path, or nothing when it is not installed.
std::optional<std::string> componentPath(std::string_view name, const ComponentPlaces& places);
std::optional<std::string> componentPath(std::string_view name);

// Result codes of the long operations.
inline constexpr int kComponentDone = 0;
inline constexpr int kComponentCancelled = 1;
inline constexpr int kComponentFailed = 2;

// The sentence that tells the user how to install the component: the Debian package and
// the exact apt-get line, or, for one no package holds, where to put the program.
std::string componentInstallAdvice(std::string_view name);

// Installing on demand: 0 when the component is installed (it may have been installed
// since it was last looked for); 1 when the job was stopped; else the user is told, through
// the progress's error, the Debian package and apt-get line, and the result is 2.
int installComponent(std::string_view name, JobProgress& progress, const ComponentPlaces& places);
int installComponent(std::string_view name, JobProgress& progress);

// 0 installed; 1 stopped; 2 missing, after the message "KAV Ambiora cannot install the
// required install-on-demand component "<name>"." and the advice above.
int ensureComponent(std::string_view name, JobProgress& progress, const ComponentPlaces& places);
int ensureComponent(std::string_view name, JobProgress& progress);

// The message of ensureComponent for a missing component.
std::string componentMissingMessage(std::string_view name);

// The start-up message when the MP3 encoder is missing.
std::string encoderMissingMessage();

} // namespace kav
