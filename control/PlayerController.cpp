#include "control/PlayerController.h"

#include "audio/AudioServices.h"
#include "audio/output/OutputDevices.h"
#include "audio/output/OutputSet.h"
#include "control/Handover.h"
#include "control/PackFileLoader.h"
#include "control/PasswordLock.h"
#include "control/PlayerList.h"
#include "control/PlayerTexts.h"
#include "control/SteppedScheduler.h"
#include "core/ItemDate.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/FolderAccess.h"
#include "platform/SystemRestart.h"
#include "playback/DeviceChain.h"
#include "playback/PlaylistEntry.h"
#include "playback/PlaylistFile.h"
#include "playback/PlaylistViewAdapter.h"
#include "schedule/AutoDelete.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace kav {
namespace {

constexpr std::string_view kSettings = "settings";
constexpr std::string_view kZones = "zones";

// The folders the start-up check makes in the data root.
constexpr std::string_view kDataRootFolders[] = {
    "Announcements", "Announcements_Samples", "Download", "ZAZuzizur", "Logs",
    "Music",         "Music_Samples",         "Output"};

bool isSwitch(std::string_view arg, std::string_view name) {
    return equalsNoCase(arg, name);
}

// A remote command names an item of the library: a file name, never a path.
bool isItemName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

PlayerController::PlayerController(ControllerSetup setup, const Clock& clock,
                                   Dispatcher& dispatcher, platform::PcmDeviceBackend& backend,
                                   ControllerView& view, platform::SystemRestart* restart)
    : setup_(std::move(setup)), clock_(clock), dispatcher_(dispatcher), backend_(backend),
      view_(view), restart_(restart),
      playerList_(setup_.playerListFile.empty() ? playerListBranch(setup_.dataRoot)
                                                : RegistryBranch{setup_.playerListFile, true}),
      volume_(
          dispatcher, backend, clock, [this] { return volumeOutputs(); },
          [this](int64_t ms) { armVolumeTimer(ms); }),
      alive_(std::make_shared<PlayerController*>(this)) {
    for (int i = 0; i < kOutputPlayers; ++i) {
        platform::PcmDeviceBackend* own = setup_.playerBackends[size_t(i)];
        players_[size_t(i)] =
            std::make_unique<WaveOutPlayer>(own ? *own : backend_, dispatcher_, setup_.drive);
        players_[size_t(i)]->setEvents(this, i);
    }
    lastDailySeconds_ = localDayTime(clock_.now()).secondsOfDay;
}

PlayerController::~PlayerController() {
    shutdown();
    alive_.reset();
    for (auto& p : players_) p.reset();
    view_.attachSystemLog(nullptr);
}

Dispatcher::Task PlayerController::guarded(void (PlayerController::*method)()) {
    return [weak = std::weak_ptr<PlayerController*>(alive_), method] {
        if (auto self = weak.lock()) ((*self)->*method)();
    };
}

// --- start and end -------------------------------------------------------------------

void PlayerController::start() {
    if (started_) return;
    started_ = true;
    installAudioServices();
    prepareDataRoot();
    std::string name = cutInstanceName(setup_.instanceName);
    if (!isValidInstanceName(name)) name.clear();
    if (std::optional<std::string> listed = listedPlayerName(playerList_, name)) name = *listed;
    openInstance(name);
    engine().flags().playerStopped = !iniGetBool(settingsFile(), kSettings, "autostart", true);
    showPlayerState();
    // Loop mode excludes random auto-play.
    if (playlistLoop(settingsFile())) {
        setAutoSelectMusic(settingsFile(), false);
        setSequenceEnabled(settingsFile(), false);
    }
    view_.fillManualList();
    wakeScheduler();
    systemLog("KAV Ambiora Run");
    armVolumeTimer(kVolumeTimerMs);
}

void PlayerController::prepareDataRoot() {
    std::error_code ec;
    std::filesystem::create_directories(setup_.dataRoot, ec);
    for (std::string_view folder : kDataRootFolders) {
        const std::filesystem::path path = std::filesystem::path(setup_.dataRoot) / folder;
        if (std::filesystem::is_directory(path, ec)) continue;
        if (std::filesystem::create_directory(path, ec)) platform::openAccessForAll(path.string());
    }
}

bool PlayerController::openInstance(std::string_view name) {
    InstancePaths paths;
    if (!resolveInstancePaths(name, setup_.dataRoot, paths)) return false;
    if (!paths.instanceName.empty()) createInstanceFolders(paths.instanceName, setup_.dataRoot);
    if (setup_.publishInstance) resolveInstancePaths(paths.instanceName);

    std::vector<PlaylistEntry> carried;
    if (context_) {
        carried = context_->playlist().snapshot();
        closeInstance();
    }
    paths_ = std::move(paths);
    context_ = std::make_unique<PlayerContext>(paths_, clock_, dispatcher_);
    // The playlist belongs to the process: it stays across a change of instance.
    for (const PlaylistEntry& e : carried) context_->playlist().appendEntry(e);
    context_->observePlaylist(guarded(&PlayerController::onPlaylistChanged));
    view_.attachSystemLog(&context_->logs());
    view_.setWindowTitle(playerWindowTitle(paths_.instanceName));
    if (setup_.steppedScheduler) {
        stepped_ = std::make_unique<SteppedScheduler>(*context_);
        context_->engine().setPlaylistSupply(stepped_.get());
    } else
        context_->scheduler().start();
    return true;
}

void PlayerController::closeInstance() {
    if (!context_) return;
    if (!stepped_) context_->scheduler().stop(5000);
    context_->engine().setPlaylistSupply(nullptr);
    stepped_.reset();
    // Timer 7 and the players' chains refer to this engine.
    dispatcher_.killTimer(kExactTimeTimer);
    stopAllOutputs();
    playerOn_ = false;
    suspended_ = false;
    view_.attachSystemLog(nullptr);
    context_.reset();
}

void PlayerController::shutdown() {
    if (!started_ || ended_) return;
    ended_ = true;
    engine().flags().playerStopped = true;
    if (!stepped_) context_->scheduler().stop(5000);
    for (int id :
         {kFadeTimer, kOutputsRetryTimer, kVolumeTimer, kExactTimeTimer, kExternalFadeTimer})
        dispatcher_.killTimer(id);
    stopAllOutputs();
    playerOn_ = false;
    suspended_ = false;
    context_->status().reset();
    systemLog("KAV Ambiora Exit");
}

void PlayerController::endProgram() {
    if (!started_ || ended_) return;
    shutdown();
    if (onEnd_) onEnd_();
}

void PlayerController::exitProgram(bool ask) {
    if (ended_) return;
    if (!askPassword(kLockExit)) {
        hideMainWindow();
        return;
    }
    if (playerOn_ && ask) {
        Question q;
        q.text = continuePlayingQuestion(paths_.instanceName);
        q.buttons = Question::Buttons::yesNoCancel;
        q.icon = Question::Icon::question;
        q.defaultAnswer = Question::Answer::yes;
        switch (view_.ask(q)) {
        case Question::Answer::yes:
            hideMainWindow();
            return;
        case Question::Answer::no:
            break;
        default:
            return;
        }
    }
    endProgram();
}

bool PlayerController::queryClose() {
    Question q;
    q.text = std::string(kContinueRunningQuestion);
    q.buttons = Question::Buttons::yesNoCancel;
    q.icon = Question::Icon::question;
    q.defaultAnswer = Question::Answer::yes;
    if (view_.ask(q) == Question::Answer::yes) {
        notice(playerMinimizedNotice(paths_.instanceName));
        hideMainWindow();
        return false;
    }
    return true;
}

void PlayerController::showMainWindow() {
    view_.showWindow();
}

// --- player states ---------------------------------------------------------------------

bool PlayerController::playerStopped() const {
    return !context_ || context_->engine().flags().playerStopped;
}

bool PlayerController::outputsPlaying() const {
    return firstOpenOutput() >= 0;
}

int PlayerController::firstOpenOutput() const {
    for (int i = 0; i < kOutputPlayers; ++i) {
        if (players_[size_t(i)]->isOpen()) return i;
    }
    return -1;
}

void PlayerController::startPlayer() {
    if (ended_) return;
    engine().flags().playerStopped = false;
    turnOutputsOn();
    wakeScheduler();
}

void PlayerController::stopPlayer() {
    if (ended_ || !askPassword(kLockStopPlayer)) return;
    engine().flags().playerStopped = true;
    turnOutputsOff();
}

void PlayerController::skipCurrent() {
    if (ended_) return;
    engine().skipCurrent(*this);
}

void PlayerController::suspendPlayer() {
    if (ended_ || playerStopped()) return;
    stopPlayer();
    // A refused password leaves the player playing, and so not suspended.
    if (!playerStopped()) return;
    suspended_ = true;
    notice(playerSuspendedNotice(paths_.instanceName));
}

void PlayerController::resumePlayer() {
    if (ended_ || !suspended_) return;
    startPlayer();
    suspended_ = false;
}

void PlayerController::showPlayerState() {
    if (playerStopped()) {
        playerOn_ = false;
        suspended_ = false;
        notice(playerOffNotice(paths_.instanceName));
    } else {
        playerOn_ = true;
        if (playlist().count() == 0) {
            suspended_ = true;
            notice(playerSuspendedNotice(paths_.instanceName));
        } else {
            suspended_ = false;
        }
    }
    view_.refreshState();
}

int PlayerController::zonePairs() const {
    const int zones = std::clamp(iniGetInt(settingsFile(), kZones, "count", 2), 1, 16);
    return (zones + 1) / 2;
}

int32_t PlayerController::soundDevice(int pair) const {
    return iniGetInt(settingsFile(), kZones, indexedKey("sounddevice", 2 * (pair + 1), ""),
                     preferredOutputDevice(backend_) + 1);
}

void PlayerController::turnOutputsOn() {
    if (ended_ || !context_ || outputsPlaying() || playerStopped()) return;
    dispatcher_.killTimer(kOutputsRetryTimer);
    // A plug-in program runs with the wait option: try again when it is done.
    if (engine().flags().externalProgramRunning) {
        dispatcher_.startTimer(kOutputsRetryTimer, kOutputsRetryMs,
                               guarded(&PlayerController::turnOutputsOn));
        return;
    }
    if (playlist().count() == 0) {
        view_.refreshState();
        showPlayerState();
        return;
    }
    engine().engineReset();
    // Every chain is made before any player starts reading, so the engine knows all the
    // devices from the first step on.
    const int pairs = zonePairs();
    std::vector<OutputStart> outputs;
    for (int d = 0; d < pairs; ++d)
        outputs.push_back(
            {players_[size_t(d)].get(), soundDevice(d), buildDeviceChain(engine(), d)});
    startOutputs(outputs, [this] { volume_.applyVolumes(); });
    for (int d = 0; d < pairs; ++d) {
        if (!players_[size_t(d)]->isOpen())
            systemLog("ERROR: Sound output " + std::to_string(d + 1) + " (device " +
                      std::to_string(outputs[size_t(d)].device) +
                      ") could not be opened: " + players_[size_t(d)]->lastOpenError());
    }
    playerOn_ = true;
    view_.refreshState();
    notice(playerOnNotice(paths_.instanceName));
    // A timed head waits in the engine for its moment: the watch cuts the outputs then.
    // A head whose moment has passed is the new outputs' to take, not a cause to cut them.
    if (playlist().headPlayAt() > clock_.now()) checkExactTime();
}

void PlayerController::stopAllOutputs() {
    std::vector<WaveOutPlayer*> all;
    for (auto& p : players_) all.push_back(p.get());
    stopOutputs(all);
}

void PlayerController::turnOutputsOff() {
    if (!playerOn_) return;
    stopAllOutputs();
    engine().engineReset();
    playerOn_ = false;
    suspended_ = false;
    view_.refreshState();
    notice(playerOffNotice(paths_.instanceName));
}

void PlayerController::playNow(std::string_view record) {
    if (ended_) return;
    EngineFlags& flags = engine().flags();
    const bool wasStopped = flags.playerStopped;
    // Stopped while the outputs close, so their stop does not restart them by itself.
    flags.playerStopped = true;
    turnOutputsOff();
    playlist().insertEntry(makeItemEntry(kCategoryAnnouncement, record, 0), 0);
    if (wasStopped) playlist().insertEntry(makeCommandEntry(kPlayerStopText), 1);
    flags.playerStopped = false;
    turnOutputsOn();
}

void PlayerController::checkExactTime() {
    if (ended_ || !context_) return;
    engine().checkExactTime(*this);
}

void PlayerController::pump() {
    for (auto& p : players_) {
        if (p->isOpen()) p->pump();
    }
}

// --- output events ---------------------------------------------------------------------

// The outputs report as one: the first that is open speaks for all (the first pair's device
// may be the one that did not open), and they have stopped when none is open any more.
void PlayerController::onPlay(intptr_t user) {
    if (int(user) != firstOpenOutput() || ended_) return;
    showPlayerState();
    evaluateExternalFade();
}

void PlayerController::onStop(intptr_t) {
    if (!context_ || outputsPlaying()) return;
    showPlayerState();
    const int8_t silent[1] = {int8_t(kDbSilence)};
    view_.showLevels(silent);
    evaluateExternalFade();
    // Outputs that closed while the player is not stopped open again at once.
    dispatcher_.post(guarded(&PlayerController::turnOutputsOn));
}

void PlayerController::onLevels(intptr_t user, std::span<const int8_t> levels) {
    if (int(user) == firstOpenOutput()) view_.showLevels(levels);
}

// --- playlist, fades, volumes ----------------------------------------------------------

void PlayerController::onPlaylistChanged() {
    if (ended_ || !context_) return;
    view_.playlistChanged();
    dispatcher_.killTimer(kExactTimeTimer);
    if (!outputsPlaying())
        turnOutputsOn();
    else
        checkExactTime();
    wakeScheduler();
    evaluateExternalFade();
}

void PlayerController::wakeScheduler() {
    if (stepped_)
        stepped_->wake();
    else if (context_)
        context_->wakeScheduler();
}

void PlayerController::evaluateExternalFade() {
    if (ended_ || !context_) return;
    dispatcher_.killTimer(kExternalFadeTimer);
    Db target = 0;
    if (outputsPlaying()) {
        target = kDuckDb;
        if (playlist().count() == 0) {
            // The source comes back up just before the last queued item ends.
            const int32_t remaining = context_->status().remainingMs();
            if (remaining <= 250)
                target = 0;
            else
                dispatcher_.startTimer(kExternalFadeTimer,
                                       remaining >= 8000 ? remaining - 7000 : remaining - 250,
                                       guarded(&PlayerController::evaluateExternalFade));
        }
    }
    volume_.setExternalTarget(target);
}

VolumeControl::Outputs PlayerController::volumeOutputs() const {
    VolumeControl::Outputs out;
    out.settingsFile = settingsFile();
    const int pairs = zonePairs();
    for (int d = 0; d < pairs; ++d) out.players.push_back(players_[size_t(d)].get());
    out.lineDevice = soundDevice(0) - 1;
    return out;
}

void PlayerController::armVolumeTimer(int64_t delayMs) {
    dispatcher_.startTimer(kVolumeTimer, delayMs, guarded(&PlayerController::onVolumeTimer));
}

void PlayerController::onVolumeTimer() {
    if (ended_) return;
    armVolumeTimer(kVolumeTimerMs);
    volume_.applyVolumes();
    if (uint32_t(securityCode(settingsFile())) & kLockForeground) showMainWindow();
    dailyCheck();
}

void PlayerController::dailyCheck() {
    const LocalDayTime local = localDayTime(clock_.now());
    if (local.secondsOfDay >= kDailyCheckSeconds && lastDailySeconds_ < kDailyCheckSeconds) {
        // Expired announcements leave the manual list when it is filled again.
        view_.fillManualList();
        PlaylistViewAdapter playlistView(playlist());
        const ScheduleContext ctx{paths_.settingsFile, paths_.announcementsFolder,
                                  paths_.musicFolder,  clock_,
                                  playlistView,        nullptr};
        autoDelete(ctx, context_->logs());
        if (iniGetBool(settingsFile(), kSettings, "restartcomputer", false) && local.weekday == 1) {
            systemLog("Initiate Weekly Computer Restart");
            if (restart_) restart_->restartComputer();
        } else if (iniGetBool(settingsFile(), kSettings, "restartplayer", true) &&
                   !playerStopped()) {
            systemLog("Initiate Daily Player Restart");
            // The outputs' stop opens them again.
            turnOutputsOff();
        }
    }
    lastDailySeconds_ = local.secondsOfDay;
}

// --- password, notices, logs -----------------------------------------------------------

bool PlayerController::askPassword(uint32_t mask) {
    return kav::askPassword(settingsFile(), mask, view_);
}

bool PlayerController::askPassword(std::string_view action) {
    return askPassword(passwordActionBit(action));
}

bool PlayerController::setPassword(std::string_view password) {
    return setLockPassword(settingsFile(), password);
}

void PlayerController::notice(const std::string& text) {
    if (trayNotifyDisabled(settingsFile())) return;
    // The same notice twice in a row tells nothing new (turning the outputs off reports
    // the state from the stop event and again itself).
    if (text == lastNotice_) return;
    lastNotice_ = text;
    view_.notice(text);
}

void PlayerController::systemLog(std::string_view text) {
    if (context_) context_->logs().systemLog(text);
}

// --- command line, files, instances ----------------------------------------------------

int32_t PlayerController::onCommandLine(const std::vector<std::string>& argv) {
    return runCommandLine(argv, false);
}

int32_t PlayerController::runCommandLine(const std::vector<std::string>& argv, bool handedOver) {
    if (!started_ || ended_) return kCommandLineRefused;
    if (bannerDue_) {
        view_.showBanner();
        bannerDue_ = false;
    }
    int32_t result = kCommandLineDone;
    auto failed = [&result](FileProblem problem, size_t index) {
        if (result == kCommandLineDone) result = fileProblemResult(problem, index);
    };
    bool hidden = false;
    bool service = false;
    for (size_t i = 1; i < argv.size() && !ended_; ++i) {
        const std::string& a = argv[i];
        if (isSwitch(a, "-logon")) {
            hideMainWindow();
            hidden = true;
        } else if (isSwitch(a, "-service")) {
            service = true;
            hidden = true;
        } else if (isSwitch(a, "-x")) {
            if (i + 1 < argv.size()) selectInstance(argv[++i], handedOver);
        } else if (isSwitch(a, "-install") || isSwitch(a, "-block")) {
        } else if (isSwitch(a, "-play")) {
            startPlayer();
        } else if (isSwitch(a, "-stop")) {
            stopPlayer();
        } else if (isSwitch(a, "-restart")) {
            stopPlayer();
            startPlayer();
        } else if (isSwitch(a, "-skip")) {
            skipCurrent();
        } else if (isSwitch(a, "-cmdstop")) {
            if (askPassword(kLockStopPlayer))
                playlist().appendEntry(makeCommandEntry(kPlayerStopText));
        } else if (isSwitch(a, "-cmdrestart")) {
            playlist().appendEntry(makeCommandEntry(kPlayerRestartText));
        } else if (isSwitch(a, "-clear")) {
            playlist().clear();
        } else if (isSwitch(a, "-exit")) {
            exitProgram(false);
        } else if (isSwitch(a, "-hide")) {
            hideMainWindow();
            hidden = true;
        } else if (isSwitch(a, "-show")) {
            showMainWindow();
        } else if (isSwitch(a, "-load")) {
            if (i + 1 >= argv.size()) {
                systemLog("ERROR: Could not parse filename in command line arguments");
                failed(FileProblem::missingName, i);
                break;
            }
            ++i;
            if (auto problem = loadFile(argv[i])) failed(*problem, i);
        } else if (auto problem = loadFile(a)) {
            failed(*problem, i);
        }
    }
    if (ended_) return result;
    if (service) bannerDue_ = true;
    if (!hidden) view_.showWindow();
    return result;
}

int32_t PlayerController::onHandover(const std::vector<std::string>& argv) {
    if (ended_) return kCommandLineRefused;
    if (argv.size() == 1)
        showMainWindow();
    else if (argv.size() == 2 && isSwitch(argv[1], "-logon"))
        view_.reAddTrayIcon();
    return runCommandLine(argv, true);
}

std::optional<FileProblem> PlayerController::loadFile(std::string_view path) {
    auto loadFailed = [this, path](std::string_view why) {
        std::string line = "Error: ";
        line.append(why).append(" - load file failed: \"").append(path).append("\"");
        systemLog(line);
    };
    if (path.empty()) {
        systemLog("Error: Empty file path - load file failed");
        return FileProblem::loadFailed;
    }
    bool loaded = false;
    if (path.find(".kav") != std::string_view::npos) {
        if (!loader_)
            loadFailed("No loader for packed KAV files");
        else
            loaded = loader_->loadKavFile(path);
        view_.fillManualList();
    } else if (path.find(".ann") != std::string_view::npos) {
        if (!loader_)
            loadFailed("No loader for packed announcement files");
        else
            loaded = loader_->loadAnnFile(path);
        view_.fillManualList();
    } else if (path.find(".bpl") != std::string_view::npos) {
        // An empty playlist adds nothing and is no failure; an unreadable file is.
        loaded = playlist().loadPlaylist(path) > 0 || readBplFile(path, 1).has_value();
        if (!loaded) loadFailed("Cannot read the playlist");
    } else {
        loadFailed("Unknown file type");
        return FileProblem::unknownKind;
    }
    if (loaded) return std::nullopt;
    return FileProblem::loadFailed;
}

void PlayerController::selectInstance(std::string_view name, bool again) {
    std::string cut = cutInstanceName(name);
    if (!isValidInstanceName(cut)) {
        systemLog("ERROR: \"" + cut + "\" cannot be a player name");
        return;
    }
    // Names match without regard to case; the folder is the one of the listed spelling.
    if (std::optional<std::string> listed = listedPlayerName(playerList_, cut)) {
        cut = std::move(*listed);
    } else if (!cut.empty()) {
        createInstanceFolders(cut, setup_.dataRoot);
        appendPlayer(playerList_, cut);
    }
    if (cut != paths_.instanceName) {
        openInstance(cut);
    } else if (!again) {
        return; // it is the one selected: it is listed now, and nothing else changes
    } else if (setup_.publishInstance) {
        resolveInstancePaths(cut);
    }
    systemLog("KAV Ambiora Run");
    engine().flags().playerStopped = !iniGetBool(settingsFile(), kSettings, "autostart", true);
    view_.setWindowTitle(playerWindowTitle(paths_.instanceName));
    // A new instance starts with closed outputs; they open as the player state says.
    if (!playerStopped())
        turnOutputsOn();
    else
        showPlayerState();
}

// --- remote commands -------------------------------------------------------------------

int32_t PlayerController::onRemoteCommand(int code, const std::optional<std::string>& name) {
    if (!started_ || ended_) return 0;
    return remoteCommand(code, name);
}

int32_t PlayerController::remoteCommand(int code, const std::optional<std::string>& name) {
    auto record = [&](bool music) {
        const std::string& folder = music ? paths_.musicFolder : paths_.announcementsFolder;
        return itemRecordPath(folder, name->substr(0, kRemoteNameMaxChars));
    };
    const bool named = name && isItemName(name->substr(0, kRemoteNameMaxChars));
    switch (code) {
    case kRemotePresence:
        return 1;
    case kRemoteShowWindow:
        showMainWindow();
        return 1;
    case kRemoteHideWindow:
        hideMainWindow();
        return 1;
    case kRemoteExit:
        // Posted: the sender gets its answer before the program ends.
        dispatcher_.post(guarded(&PlayerController::endProgram));
        return 1;
    case kRemoteStart:
        startPlayer();
        return 1;
    case kRemoteStop:
        stopPlayer();
        return 1;
    case kRemoteSkip:
        skipCurrent();
        return 1;
    case kRemoteMicPageOn:
        micPageOn();
        return 1;
    case kRemoteMicPageOff:
        micPageOff();
        return 1;
    case kRemotePlayNow:
        if (!named) return 0;
        playNow(record(false));
        return 1;
    case kRemotePlayNext:
        if (!named) return 0;
        playlist().insertEntry(makeItemEntry(kCategoryAnnouncement, record(false), 0), 0);
        return 1;
    case kRemoteAddAnnouncement:
        if (!named) return 0;
        playlist().appendEntry(makeItemEntry(kCategoryAnnouncement, record(false), 0));
        return 1;
    case kRemoteAddMusic:
        if (!named) return 0;
        playlist().appendEntry(makeItemEntry(kCategoryMusic, record(true), 0));
        return 1;
    case kRemoteIsStopped:
        return playerStopped() ? 1 : 0;
    case kRemoteRemainingMs:
        return engine().remainingMs();
    case kRemoteTotalMs:
        return int32_t(std::clamp<int64_t>(playlist().totalQueuedMs(), INT32_MIN, INT32_MAX));
    default:
        return 0;
    }
}

} // namespace kav
