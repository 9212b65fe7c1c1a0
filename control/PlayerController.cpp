/*
 * Runs the player as a state machine on the dispatcher's thread, keeping the playlist, the engine
 * and the zone pairs' outputs in step. Two flags decide most paths: the engine's playerStopped
 * says what is wanted, playerOn_ what has been done. A playlist change, a stop event or a command
 * leads to turnOutputsOn, which refuses while the player is stopped, ended or already playing, so
 * callers may call it freely. Closing goes through stopAllOutputs, which also ends the items in
 * the play history with the word endingAs has set. start() has to come before the operations that
 * use the engine, since it creates the context.
 */
#include "control/PlayerController.h"

#include "audio/AudioServices.h"
#include "audio/ingest/IngestJob.h"
#include "audio/output/OutputDevices.h"
#include "audio/output/OutputSet.h"
#include "control/PasswordLock.h"
#include "control/PlayerStatusReport.h"
#include "control/PlayerTexts.h"
#include "control/RemoteCommands.h"
#include "control/ServiceHealth.h"
#include "control/SteppedScheduler.h"
#include "core/SettingKeys.h"
#include "core/Text.h"
#include "delivery/Components.h"
#include "platform/DataFolders.h"
#include "platform/FolderAccess.h"
#include "playback/DeviceChain.h"
#include "playback/PlaylistEntry.h"

#include <algorithm>
#include <filesystem>

namespace kav {
namespace {

// The folders the start-up check makes in the data root.
constexpr std::string_view kDataRootFolders[] = {
    "Announcements", "Announcements_Samples", "Download", "ZAZuzizur", "Logs",
    "Music",         "Music_Samples",         "Output"};

} // namespace

// The callbacks and hooks given to volume_, watch_ and proof_ capture this while later members,
// such as alive_ and started_, are not yet initialised. They may be stored during construction but
// not run.
PlayerController::PlayerController(ControllerSetup setup, const Clock& clock,
                                   Dispatcher& dispatcher, platform::PcmDeviceBackend& backend,
                                   ControllerView& view, platform::SystemRestart* restart)
    : setup_(std::move(setup)), clock_(clock), dispatcher_(dispatcher), backend_(backend),
      view_(view), instances_(setup_.dataRoot, setup_.playerListFile, setup_.publishInstance),
      dailyCheck_(clock, restart),
      volume_(
          dispatcher, backend, clock, [this] { return volumeOutputs(); },
          [this](int64_t ms) { armVolumeTimer(ms); }),
      watch_(dispatcher, clock, watchHooks()), proof_(clock, proofHooks()),
      alive_(std::make_shared<PlayerController*>(this)) {
    for (int i = 0; i < kOutputPlayers; ++i) {
        platform::PcmDeviceBackend* own = setup_.playerBackends[size_t(i)];
        players_[size_t(i)] =
            std::make_unique<WaveOutPlayer>(own ? *own : backend_, dispatcher_, setup_.drive);
        // The index comes back as the user value of onPlay, onStop and onLevels, which compare it
        // with firstOpenOutput() and reopening_.
        players_[size_t(i)]->setEvents(this, i);
        players_[size_t(i)]->setClock(&clock_);
    }
}

// The order matters: shutdown() still needs the context and players, then dropping alive_ turns
// tasks left in the dispatcher into no-ops, and the players go before the context whose engine
// their chains read.
PlayerController::~PlayerController() {
    shutdown();
    alive_.reset();
    for (auto& p : players_) p.reset();
    view_.attachSystemLog(nullptr);
}

// The task holds a weak pointer, so a timer or post that outlives the controller finds it expired
// and does nothing. The lock is enough because the controller and its tasks share one thread.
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
    openInstance(instances_.startName(setup_.instanceName));
    // The install step of the MP3 encoder: the package manager installs it, so the user
    // is told how (and the System Log keeps it for a player without a window).
    if (!componentPath(kMp3EncoderComponent)) {
        Question q;
        q.text = encoderMissingMessage();
        q.icon = Question::Icon::stop;
        view_.ask(q);
        systemLog(q.text);
    }
    // The outputs are not opened here. With autostart on, the flag is cleared and the first
    // playlist change opens them through onPlaylistChanged.
    engine().flags().playerStopped = !readKey(settingsFile(), setting::autostart);
    showPlayerState();
    // Loop mode excludes random auto-play.
    if (readKey(settingsFile(), setting::playlistLoop)) {
        writeKey(settingsFile(), setting::autoSelectMusic, false);
        writeKey(settingsFile(), setting::sequence, false);
    }
    view_.fillManualList();
    triggers_.attach(setup_.runPlugins);
    wakeScheduler();
    systemLog("KAV Ambiora Run");
    armVolumeTimer(kVolumeTimerMs);
    watch_.start();
    dispatcher_.startTimer(kPlayHistoryTimer, kPlayHistoryMs,
                           guarded(&PlayerController::onPlayHistoryTimer));
    if (setup_.serviceHealth) setup_.serviceHealth->ready(serviceStatus());
}

// A title being shown wins over the player state, so "Playing: " comes first. Below it, suspended
// is tested before on, because showPlayerState sets both when the playlist is empty.
std::string PlayerController::serviceStatus() const {
    const StatusDisplay::Snapshot shown = statusSnapshot();
    if (shown.state != StatusDisplay::kNoIcon && !shown.title.empty())
        return "Playing: " + shown.title;
    return suspended() ? "Player suspended" : playerOn() ? "Player on" : "Player off";
}

// Each run arms the next one after draining, so the chain of runs ends by itself once ended_ is
// set.
void PlayerController::onPlayHistoryTimer() {
    if (ended_) return;
    proof_.drain();
    dispatcher_.startTimer(kPlayHistoryTimer, kPlayHistoryMs,
                           guarded(&PlayerController::onPlayHistoryTimer));
}

// The previous words are put back afterwards, so calls can nest: the inner end applies to its own
// work and the outer one holds again after it. The end and reason are kept as views, so their text
// has to outlive the work; the callers here pass literals.
void PlayerController::endingAs(std::string_view end, const std::function<void()>& work,
                                std::string_view reason) {
    const std::string_view before = outputsEnd_;
    const std::string_view beforeReason = outputsEndReason_;
    outputsEnd_ = end;
    outputsEndReason_ = reason;
    work();
    outputsEnd_ = before;
    outputsEndReason_ = beforeReason;
}

// Only the closing is done here. playerStopped stays false, so the turnOutputsOn that onStop posts
// opens the outputs again.
void PlayerController::restartOutputsDaily() {
    endingAs(
        "cut", [this] { turnOutputsOff(); }, "daily restart");
}

// The error_code overloads keep a failed folder from throwing, and the loop goes on with the next
// one. Access is opened for a folder made just now; one that exists keeps the rights it has.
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
    // Resolving comes before anything is closed, so a name that cannot be resolved leaves the
    // present instance running.
    if (!instances_.resolve(name, paths)) return false;

    std::vector<PlaylistEntry> carried;
    if (context_) {
        // The snapshot has to be taken before closeInstance() destroys the playlist along with its
        // context.
        carried = context_->playlist().snapshot();
        closeInstance();
    }
    paths_ = std::move(paths);
    context_ = std::make_unique<PlayerContext>(paths_, clock_, dispatcher_);
    context_->engine().setScreenFlash(setup_.screenFlash);
    context_->engine().setPlayObserver(&proof_);
    // The playlist belongs to the process: it stays across a change of instance.
    for (const PlaylistEntry& e : carried) context_->playlist().appendEntry(e);
    // Observed after the carried entries are in, so that copying them does not report changes for
    // an instance still being set up.
    context_->observePlaylist(guarded(&PlayerController::onPlaylistChanged));
    view_.attachSystemLog(&context_->logs());
    view_.setWindowTitle(playerWindowTitle(paths_.instanceName));
    if (setup_.steppedScheduler) {
        // The driver has to be in place before startScheduler() below, which goes to whichever
        // driver the context holds.
        stepped_ = std::make_unique<SteppedScheduler>(*context_);
        context_->setSchedulerDriver(stepped_.get());
    }
    context_->schedulerDriver().startScheduler();
    // The machine's ingest queue, resumed with this instance's settings.
    IngestSetup ingest;
    ingest.queuePath = (std::filesystem::path(setup_.dataRoot) / "bgalc.bin").string();
    ingest.settingsFile = paths_.settingsFile;
    ingest.encoderSettings = machineBranch(platform::commonAppData(), paths_.instanceName);
    ingest.findEncoder = [] { return componentPath(kMp3EncoderComponent).value_or(""); };
    ingestJob().resumeQueue(std::move(ingest));
    return true;
}

// Everything that points into the context is stopped or detached before it is destroyed: the
// scheduler and its stepped driver, the exact-time timer, the output chains, the triggers and the
// view's log. The play observer is removed after the outputs stop, so it stays attached while they
// close.
void PlayerController::closeInstance() {
    if (!context_) return;
    context_->schedulerDriver().stopScheduler(kSchedulerStopMs);
    context_->setSchedulerDriver(nullptr);
    stepped_.reset();
    // Timer 7 and the players' chains refer to this engine.
    dispatcher_.killTimer(kExactTimeTimer);
    stopAllOutputs();
    context_->engine().setPlayObserver(nullptr);
    triggers_.detach();
    playerOn_ = false;
    suspended_ = false;
    view_.attachSystemLog(nullptr);
    context_.reset();
}

// The context is kept after the end, so the exit line can still be logged and the readouts still
// answer. The destructor calls this again, and the ended_ test makes that second call harmless.
void PlayerController::shutdown() {
    if (!started_ || ended_) return;
    // Set before the outputs close: their stop event posts turnOutputsOn, which returns at once
    // when ended_ is set.
    ended_ = true;
    engine().flags().playerStopped = true;
    context_->schedulerDriver().stopScheduler(kSchedulerStopMs);
    for (int id : {kFadeTimer, kOutputsRetryTimer, kVolumeTimer, kExactTimeTimer,
                   kExternalFadeTimer, kPlayHistoryTimer})
        dispatcher_.killTimer(id);
    watch_.stop();
    stopAllOutputs();
    update_.stop(kUpdateStopMs);
    ingestJob().stopProcessing();
    triggers_.detach();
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

void PlayerController::endProgramLater() {
    dispatcher_.post(guarded(&PlayerController::endProgram));
}

// A refused password hides the window instead of ending. With the question, Yes goes on playing
// behind a hidden window, No falls through to endProgram(), and any other answer leaves everything
// as it is.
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
    versionCheck_.autoUpdateCheck(versionWhere());
}

VersionCheck::Where PlayerController::versionWhere() const {
    return {machineBranch(platform::commonAppData(), paths_.instanceName),
            readKey(paths_.settingsFile, setting::versionFileAddress)};
}

bool PlayerController::checkForUpdate(bool quiet) {
    return versionCheck_.checkForUpdate(versionWhere(), quiet);
}

// --- player states ---------------------------------------------------------------------

bool PlayerController::playerStopped() const {
    // Without a context the player counts as stopped, so callers need not test for one first.
    return !context_ || context_->engine().flags().playerStopped;
}

bool PlayerController::outputsPlaying() const {
    return firstOpenOutput() >= 0;
}

StatusDisplay::Snapshot PlayerController::statusSnapshot() const {
    return context_ ? context_->status().snapshot() : StatusDisplay::Snapshot{};
}

std::vector<PlaylistEntry> PlayerController::playlistSnapshot() const {
    return context_ ? context_->playlist().snapshot() : std::vector<PlaylistEntry>{};
}

int PlayerController::firstOpenOutput() const {
    for (int i = 0; i < kOutputPlayers; ++i) {
        if (players_[size_t(i)]->isOpen()) return i;
    }
    return -1;
}

void PlayerController::startPlayer() {
    if (ended_) return;
    // The flag has to be cleared first, since turnOutputsOn refuses while it is set. With an empty
    // playlist nothing opens yet; the woken scheduler can fill it, and that change opens the
    // outputs.
    engine().flags().playerStopped = false;
    turnOutputsOn();
    wakeScheduler();
}

void PlayerController::stopPlayer() {
    if (ended_ || !askPassword(kLockStopPlayer)) return;
    // Set before the outputs close, otherwise the turnOutputsOn posted by their stop event would
    // open them again.
    engine().flags().playerStopped = true;
    turnOutputsOff();
}

void PlayerController::skipCurrent() {
    if (ended_) return;
    endingAs("skipped", [this] { engine().skipCurrent(*this); });
}

void PlayerController::suspendPlayer() {
    if (ended_ || playerStopped()) return;
    stopPlayer();
    // A refused password leaves the player playing, and so not suspended.
    if (!playerStopped()) return;
    // Set after stopPlayer(), because turning the outputs off clears suspended_.
    suspended_ = true;
    notice(playerSuspendedNotice(paths_.instanceName));
}

void PlayerController::resumePlayer() {
    if (ended_ || !suspended_) return;
    startPlayer();
    suspended_ = false;
}

// Derives playerOn_ and suspended_ from the engine's flag and the playlist. A player that is on
// with nothing queued counts as suspended, for example after a start with autostart on and an
// empty playlist.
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

// Two zones share one stereo output, and an odd last zone gets a pair of its own: 1 zone gives 1
// pair, 5 give 3, 16 give 8. The clamp keeps the result from 1 to kOutputPlayers, so callers can
// index players_ with any pair below it.
int PlayerController::zonePairs() const {
    const int zones = std::clamp(readKey(settingsFile(), setting::zoneCount), 1, 16);
    return (zones + 1) / 2;
}

// The value is a device index plus 1, which is why the fallback adds 1 and volumeOutputs()
// subtracts it. The key is read with the number 2 * (pair + 1): pair 0 reads 2, pair 3 reads 8.
int32_t PlayerController::soundDevice(int pair) const {
    // Unset, a pair plays on the preferred device.
    IntKey key = setting::soundDevice;
    key.fallback = preferredOutputDevice(backend_) + 1;
    return readKey(settingsFile(), key, 2 * (pair + 1));
}

void PlayerController::turnOutputsOn() {
    if (ended_ || !context_ || outputsPlaying() || playerStopped()) return;
    dispatcher_.killTimer(kOutputsRetryTimer);
    // A plug-in program runs with the wait option: try again when it is done.
    if (engine().flags().externalProgramRunning) {
        // Tries again every 100 ms until the flag clears. Each try passes the tests above anew, so
        // a stop in the meantime ends the retries.
        dispatcher_.startTimer(kOutputsRetryTimer, kOutputsRetryMs,
                               guarded(&PlayerController::turnOutputsOn));
        return;
    }
    if (playlist().count() == 0) {
        view_.refreshState();
        showPlayerState();
        return;
    }
    // Resets the engine before the chains are built on it; a reset after that would undo what
    // building them set up.
    engine().engineReset();
    // Every chain is made before any player starts reading, so the engine knows all the
    // devices from the first step on.
    const int pairs = zonePairs();
    std::vector<OutputStart> outputs;
    watch_.restart();
    for (int d = 0; d < pairs; ++d)
        outputs.push_back(
            {players_[size_t(d)].get(), soundDevice(d), buildDeviceChain(engine(), d)});
    startOutputs(outputs, [this] { volume_.applyVolumes(); });
    for (int d = 0; d < pairs; ++d) {
        // Exact-time cuts are placed on the frames the outputs play at their moments.
        if (players_[size_t(d)]->isOpen()) engine().setOutputClock(d, players_[size_t(d)].get());
        if (!players_[size_t(d)]->isOpen())
            systemLog("ERROR: Sound output " + std::to_string(d + 1) + " (device " +
                      std::to_string(outputs[size_t(d)].device) +
                      ") could not be opened: " + players_[size_t(d)]->lastOpenError());
    }
    // This also switches on the watch: its pairs hook gives 0 and reopenOutput() refuses while
    // playerOn_ is false.
    playerOn_ = true;
    view_.refreshState();
    notice(playerOnNotice(paths_.instanceName));
    // A timed head waits in the engine for its moment: the watch cuts the outputs then.
    // A head whose moment has passed is the new outputs' to take, not a cause to cut them.
    if (playlist().headPlayAt() > clock_.now()) checkExactTime();
}

// Closes all eight players and not just zonePairs() of them, since the zone count setting may have
// been lowered after they opened. The engine's clocks are withdrawn first, so it does not read a
// player that is closing.
void PlayerController::stopAllOutputs() {
    if (context_) {
        for (int d = 0; d < kOutputPlayers; ++d) engine().setOutputClock(d, nullptr);
    }
    std::vector<WaveOutPlayer*> all;
    for (auto& p : players_) all.push_back(p.get());
    stopOutputs(all);
    watch_.restart();
    // The outputs' threads have ended: nothing more is told of the items they played.
    proof_.endAll(outputsEnd_, -1, outputsEndReason_);
}

void PlayerController::closeOutput(int pair) {
    if (!context_ || pair < 0 || pair >= kOutputPlayers) return;
    engine().setOutputClock(pair, nullptr);
    // Makes onStop ignore this pair. If it were the one pair open, its stop would otherwise count
    // as the whole player's and post a turnOutputsOn in the middle of the reopening.
    reopening_ = pair;
    // A thread stuck in the driver is given up on soon: the other outputs and the
    // controller go on meanwhile.
    players_[size_t(pair)]->stop(kOutputWatchMs);
    reopening_ = -1;
    proof_.endAll("failed", pair, "output fault");
}

// The engine is not reset, because the other pairs go on reading from it. The device setting is
// read again, so a changed device takes effect here. On failure the pair stays closed without a
// clock and playerOn_ is unchanged.
bool PlayerController::reopenOutput(int pair) {
    if (ended_ || !context_ || !playerOn_ || pair < 0 || pair >= kOutputPlayers) return false;
    closeOutput(pair);
    WaveOutPlayer& p = *players_[size_t(pair)];
    p.setDevice(soundDevice(pair));
    if (!p.play(buildDeviceChain(engine(), pair))) return false;
    engine().setOutputClock(pair, &p);
    volume_.applyVolumes();
    return true;
}

// The hooks look up their values at each call, so the logs folder and devices follow a change of
// instance without new hooks.
ProofOfPlay::Hooks PlayerController::proofHooks() {
    ProofOfPlay::Hooks h;
    h.frameClock = [this](int device) -> std::optional<PlayedFrames> {
        if (device < 0 || device >= kOutputPlayers) return std::nullopt;
        return players_[size_t(device)]->playedFrames();
    };
    h.soundDevice = [this](int device) { return soundDevice(device); };
    h.pairs = [this] { return zonePairs(); };
    h.logsFolder = [this] { return paths_.logsFolder; };
    return h;
}

OutputWatch::Hooks PlayerController::watchHooks() {
    OutputWatch::Hooks h;
    h.pairs = [this] {
        // Zero pairs outside normal playing, so outputs closed on purpose are not taken for
        // faults.
        return started_ && !ended_ && context_ && playerOn_ && !playerStopped() ? zonePairs() : 0;
    };
    h.output = [this](int pair) -> WaveOutPlayer& { return *players_[size_t(pair)]; };
    h.device = [this](int pair) { return soundDevice(pair); };
    h.engineRuns = [this] {
        const EngineFlags& f = engine().flags();
        return !f.engineStopped && !f.externalProgramRunning;
    };
    h.reopen = [this](int pair) { return reopenOutput(pair); };
    h.close = [this](int pair) { closeOutput(pair); };
    h.systemLog = [this](std::string_view line) { systemLog(line); };
    h.alert = [this](std::string_view text) {
        if (!readKey(settingsFile(), setting::disableTrayNotify)) view_.outputAlert(text);
    };
    h.alertProgram = [this] { return readKey(settingsFile(), setting::outputAlertProgram); };
    h.looked = [this](bool advancing) {
        // The sign of life depends on the engine advancing. When it stalls, no alive call is made,
        // although this thread still runs.
        if (advancing && setup_.serviceHealth) setup_.serviceHealth->alive(serviceStatus());
    };
    return h;
}

void PlayerController::turnOutputsOff() {
    if (!playerOn_) return;
    // The exact-time watch cuts for a timed head whose moment has come.
    const Moment due = playlist().headPlayAt();
    // Applies when no endingAs around this call has named another end. A head due at 1000 with the
    // clock at 1000 or later makes the end "cut"; a due time of 0 means an untimed head and leaves
    // "stopped".
    if (outputsEnd_ == "stopped" && !playerStopped() && due != 0 && due <= clock_.now())
        endingAs("cut", [this] { stopAllOutputs(); });
    else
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
    endingAs("cut", [this] { turnOutputsOff(); });
    // Both entries go in while the player is still marked stopped, so a change notice between them
    // cannot open the outputs early. A stopped player with A and B queued gets the record, the
    // stop command, A, B; it plays the record and then stops.
    playlist().insertEntry(makeItemEntry(kCategoryAnnouncement, record, 0), 0);
    if (wasStopped) playlist().insertEntry(makeCommandEntry(kPlayerStopText), 1);
    flags.playerStopped = false;
    turnOutputsOn();
}

void PlayerController::checkExactTime() {
    if (ended_ || !context_) return;
    endingAs("cut", [this] { engine().checkExactTime(*this); });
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
    // One report is enough for all pairs, so the starts of the others are ignored here.
    if (int(user) != firstOpenOutput() || ended_) return;
    showPlayerState();
    evaluateExternalFade();
}

void PlayerController::onStop(intptr_t user) {
    // While another output is still open the player has not stopped, so the last one to close does
    // the work below.
    if (int(user) == reopening_ || !context_ || outputsPlaying()) return;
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
    // The timer belongs to the head entry that was first before the change. checkExactTime() looks
    // at the present head again, either directly below or at the end of turnOutputsOn for a head
    // still to come.
    dispatcher_.killTimer(kExactTimeTimer);
    if (!outputsPlaying())
        turnOutputsOn();
    else
        checkExactTime();
    wakeScheduler();
    evaluateExternalFade();
}

void PlayerController::wakeScheduler() {
    if (context_) context_->wakeScheduler();
}

// Sets the level of the external source: kDuckDb while outputs play, 0 when none does. Any pending
// look is cancelled first, so an item queued during the countdown keeps the source down.
void PlayerController::evaluateExternalFade() {
    if (ended_ || !context_) return;
    dispatcher_.killTimer(kExternalFadeTimer);
    Db target = 0;
    if (outputsPlaying()) {
        target = kDuckDb;
        if (playlist().count() == 0) {
            // The source comes back up just before the last queued item ends.
            const int32_t remaining = context_->status().remainingMs();
            // With 20000 ms left the timer runs 13000 ms, looks again at 7000 ms left, then waits
            // 6750 ms and raises the source at 250 ms. The second look corrects for a remaining
            // time that has shifted meanwhile.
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
    // Takes off the 1 that soundDevice() adds, giving the plain device index of the first pair.
    out.lineDevice = soundDevice(0) - 1;
    return out;
}

void PlayerController::armVolumeTimer(int64_t delayMs) {
    dispatcher_.startTimer(kVolumeTimer, delayMs, guarded(&PlayerController::onVolumeTimer));
}

void PlayerController::onVolumeTimer() {
    if (ended_) return;
    // Armed before applyVolumes(), so that a delay volume_ asks for during that call is set after
    // the regular five minutes on the same timer.
    armVolumeTimer(kVolumeTimerMs);
    volume_.applyVolumes();
    if (uint32_t(readKey(settingsFile(), setting::securityCode)) & kLockForeground)
        showMainWindow();
    update_.checkAutomaticUpdate(clock_.now());
    dailyCheck_.run(*this);
}

// --- password, notices, logs -----------------------------------------------------------

bool PlayerController::askPassword(uint32_t mask) {
    // The qualifier is needed: inside the class the member overloads hide the free function of the
    // same name.
    return kav::askPassword(settingsFile(), mask, view_);
}

bool PlayerController::askPassword(std::string_view action) {
    return askPassword(passwordActionBit(action));
}

bool PlayerController::setPassword(std::string_view password) {
    return setLockPassword(settingsFile(), password);
}

void PlayerController::notice(const std::string& text) {
    // Returns before lastNotice_ is updated, so a notice held back by the setting is not counted
    // as shown and can appear once notices are allowed again.
    if (readKey(settingsFile(), setting::disableTrayNotify)) return;
    // The same notice twice in a row tells nothing new (turning the outputs off reports
    // the state from the stop event and again itself).
    if (text == lastNotice_) return;
    lastNotice_ = text;
    view_.notice(text);
}

void PlayerController::systemLog(std::string_view text) {
    if (context_) context_->logs().systemLog(text);
}

// --- commands and instances ----------------------------------------------------------

int32_t PlayerController::onCommandLine(const std::vector<std::string>& argv) {
    return commandLine_.run(argv);
}

int32_t PlayerController::onHandover(const std::vector<std::string>& argv) {
    return commandLine_.handOver(argv);
}

int32_t PlayerController::onRemoteCommand(int code, const std::optional<std::string>& name) {
    return runRemoteCommand(*this, code, name);
}

std::string PlayerController::onStatusRequest() {
    // An empty text is the answer before the start and after the end, when there is no running
    // player to describe.
    if (!started_ || ended_ || !context_) return {};
    return encodePlayerStatus(collectPlayerStatus(*this));
}

// Three outcomes: a name that cannot be chosen changes nothing, a different instance is opened,
// and the present one is left alone unless `again` is set. The last two go through the same start
// steps below, so the player state follows autostart in both.
void PlayerController::selectInstance(std::string_view name, bool again) {
    const std::optional<std::string> chosen =
        instances_.choose(name, context_ ? &context_->logs() : nullptr);
    if (!chosen) return;
    if (*chosen != paths_.instanceName) {
        openInstance(*chosen);
    } else if (!again) {
        return; // it is the one selected: it is listed now, and nothing else changes
    } else {
        instances_.publishAgain(*chosen);
    }
    systemLog("KAV Ambiora Run");
    // Read after openInstance(), so the setting comes from the newly chosen instance's file and
    // goes to its new engine.
    engine().flags().playerStopped = !readKey(settingsFile(), setting::autostart);
    triggers_.attach(setup_.runPlugins);
    view_.setWindowTitle(playerWindowTitle(paths_.instanceName));
    // A new instance starts with closed outputs; they open as the player state says.
    if (!playerStopped())
        turnOutputsOn();
    else
        showPlayerState();
}

} // namespace kav
