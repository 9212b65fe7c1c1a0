/*
 * Works through a command line, the process's own or one handed over by a second copy, and turns
 * its switches into calls on the PlayerController. An argument that matches no switch is taken as
 * a file name and goes to loadFile, which picks the loader from the name. handOver does its window
 * or tray step and then joins the same run. bannerDue_ is the state that lasts from one command
 * line to the next.
 */
#include "control/CommandLine.h"

#include "control/PackFileLoader.h"
#include "control/PasswordLock.h"
#include "control/PlayerController.h"
#include "core/Text.h"
#include "playback/PlaylistEntry.h"
#include "playback/PlaylistFile.h"

namespace kav {
namespace {

bool isSwitch(std::string_view arg, std::string_view name) {
    return equalsNoCase(arg, name);
}

// Files from other systems arrive as "NEWS.ANN"; the update's per-customer file is ".wef".
bool namesKind(std::string_view path, std::string_view extension) {
    // The extension may stand anywhere in the path, so "news.ann.bak" counts as ".ann". Adding on
    // the left of the comparison, rather than subtracting on the right, keeps the unsigned size
    // from wrapping when the path is shorter than the extension; the loop then does not run.
    for (size_t at = 0; at + extension.size() <= path.size(); ++at)
        if (equalsNoCase(path.substr(at, extension.size()), extension)) return true;
    return false;
}

} // namespace

int32_t CommandLine::run(const std::vector<std::string>& argv, bool handedOver) {
    PlayerController& p = player_;
    if (!p.started() || p.ended()) return kCommandLineRefused;
    if (bannerDue_) {
        p.view().showBanner();
        bannerDue_ = false;
    }
    int32_t result = kCommandLineDone;
    // Keeps the first failure only: later arguments are still carried out, but their problems no
    // longer change the result. The index is the position in argv, so for "-load a.ann" at 1 and 2
    // it is 2.
    auto failed = [&result](FileProblem problem, size_t index) {
        if (result == kCommandLineDone) result = fileProblemResult(problem, index);
    };
    bool hidden = false;
    bool service = false;
    // An argument such as "-exit" can end the player, so that is checked before each one.
    // "-install" and "-block" have an empty branch, which keeps them from being tried as file
    // names.
    for (size_t i = 1; i < argv.size() && !p.ended(); ++i) {
        const std::string& a = argv[i];
        if (isSwitch(a, "-logon")) {
            p.hideMainWindow();
            hidden = true;
        } else if (isSwitch(a, "-service")) {
            service = true;
            hidden = true;
        } else if (isSwitch(a, "-x")) {
            if (i + 1 < argv.size()) p.selectInstance(argv[++i], handedOver);
        } else if (isSwitch(a, "-install") || isSwitch(a, "-block")) {
        } else if (isSwitch(a, "-play")) {
            p.startPlayer();
        } else if (isSwitch(a, "-stop")) {
            p.stopPlayer();
        } else if (isSwitch(a, "-restart")) {
            p.stopPlayer();
            p.startPlayer();
        } else if (isSwitch(a, "-skip")) {
            p.skipCurrent();
        } else if (isSwitch(a, "-cmdstop")) {
            if (p.askPassword(kLockStopPlayer))
                p.playlist().appendEntry(makeCommandEntry(kPlayerStopText));
        } else if (isSwitch(a, "-cmdrestart")) {
            p.playlist().appendEntry(makeCommandEntry(kPlayerRestartText));
        } else if (isSwitch(a, "-clear")) {
            p.playlist().clear();
        } else if (isSwitch(a, "-exit")) {
            p.exitProgram(false);
        } else if (isSwitch(a, "-hide")) {
            p.hideMainWindow();
            hidden = true;
        } else if (isSwitch(a, "-show")) {
            p.showMainWindow();
        } else if (isSwitch(a, "-update")) {
            // Runs in the background; a run already going on is enough.
            p.internetUpdate().runUpdateNow(false);
        } else if (isSwitch(a, "-load")) {
            if (i + 1 >= argv.size()) {
                p.systemLog("ERROR: Could not parse filename in command line arguments");
                // No name follows, so the index given is that of "-load" itself, the last
                // argument.
                failed(FileProblem::missingName, i);
                break;
            }
            ++i;
            if (auto problem = loadFile(argv[i])) failed(*problem, i);
        } else if (auto problem = loadFile(a)) {
            failed(*problem, i);
        }
    }
    if (p.ended()) return result;
    // Set after the loop, since the banner of this command line was settled at the top: the next
    // one shows it.
    if (service) bannerDue_ = true;
    if (!hidden) p.view().showWindow();
    return result;
}

int32_t CommandLine::handOver(const std::vector<std::string>& argv) {
    if (player_.ended()) return kCommandLineRefused;
    if (argv.size() == 1)
        player_.showMainWindow();
    else if (argv.size() == 2 && isSwitch(argv[1], "-logon"))
        player_.view().reAddTrayIcon();
    return run(argv, true);
}

std::optional<FileProblem> CommandLine::loadFile(std::string_view path) {
    auto loadFailed = [this, path](std::string_view why) {
        std::string line = "Error: ";
        line.append(why).append(" - load file failed: \"").append(path).append("\"");
        player_.systemLog(line);
    };
    if (path.empty()) {
        player_.systemLog("Error: Empty file path - load file failed");
        return FileProblem::loadFailed;
    }
    PackFileLoader* loader = player_.packFileLoader();
    bool loaded = false;
    // The kinds are tested in this order, so a name holding both ".kav" and ".ann" goes to
    // loadKavFile.
    if (namesKind(path, ".kav")) {
        if (!loader)
            loadFailed("No loader for packed KAV files");
        else
            loaded = loader->loadKavFile(path);
        player_.view().fillManualList();
    } else if (namesKind(path, ".ann") || namesKind(path, ".wef")) {
        if (!loader)
            loadFailed("No loader for packed announcement files");
        else
            loaded = loader->loadAnnFile(path);
        player_.view().fillManualList();
    } else if (path.find(".bpl") != std::string_view::npos) {
        // An empty playlist adds nothing and is no failure; an unreadable file is.
        loaded = player_.playlist().loadPlaylist(path) > 0 || readBplFile(path, 1).has_value();
        // Reached when the playlist added nothing and the file could not be read either.
        if (!loaded) loadFailed("Cannot read the playlist");
    } else {
        loadFailed("Unknown file type");
        return FileProblem::unknownKind;
    }
    if (loaded) return std::nullopt;
    return FileProblem::loadFailed;
}

} // namespace kav
