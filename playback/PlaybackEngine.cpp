#include "playback/PlaybackEngine.h"

#include "audio/ItemStream.h"
#include "audio/OutputClock.h"
#include "audio/TimeText.h"
#include "audio/resample/Resample.h"
#include "core/Ini.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "playback/EngineControl.h"
#include "playback/LogWriter.h"
#include "playback/Logs.h"
#include "playback/Playlist.h"
#include "playback/PlaylistEntry.h"
#include "playback/PlaylistSupply.h"
#include "playback/ScreenFlash.h"
#include "playback/ScriptCommand.h"
#include "playback/ScriptPluginRunner.h"
#include "playback/StatusDisplay.h"
#include "schedule/FailedItems.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

namespace kav {
namespace {

// "<prefix>"<text>"<space>", the form of the engine's error lines.
std::string quoted(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line.append("\"").append(text).append("\" ");
    return line;
}

Db zoneVolume(const std::string& settingsFile, bool music, int zoneIndex) {
    return readKey(settingsFile, music ? setting::musicVolume : setting::annVolume, zoneIndex);
}

} // namespace

PlaybackEngine::PlaybackEngine(Playlist& playlist, StatusDisplay& status, LogWriter& logs,
                               const Clock& clock, std::string settingsFile)
    : playlist_(playlist), status_(status), logs_(logs), clock_(clock),
      settingsFile_(std::move(settingsFile)), mixes_(*this, flags_, status) {}

void PlaybackEngine::engineReset() {
    mixes_.reset([this] {
        std::lock_guard engine(engineLock_);
        step_ = Step{};
        heldPlayAt_ = 0;
        cutPending_ = false;
        stoppedDry_ = false;
        suppliedAt_ = ~uint64_t(0);
        flags_.engineStopped = false;
        flags_.runOut = false;
        status_.reset();
    });
}

int32_t PlaybackEngine::remainingMs() const {
    std::lock_guard engine(engineLock_);
    return status_.remainingMs();
}

int64_t PlaybackEngine::aheadMs() const {
    std::lock_guard engine(engineLock_);
    return playlist_.totalQueuedMs() + std::max<int32_t>(status_.remainingMs(), 0);
}

// --- when the next item may begin (mix lock) -------------------------------------------

bool PlaybackEngine::timedHeadWaits(Moment now) {
    const Moment at = playlist_.headPlayAt();
    // Far ahead: the entries behind it play until the cut.
    if (at > now + kTimedHoldSeconds) {
        heldPlayAt_ = 0;
        return false;
    }
    // An entry seen waiting waits on past its moment for the cut, which comes within a
    // second: taken by these outputs it would be heard a queue's length late. One already
    // due when it came to the head is not held. Should the cut not come, the entry is
    // taken all the same rather than leave the output silent.
    if (at > now)
        heldPlayAt_ = at;
    else if (at != heldPlayAt_)
        heldPlayAt_ = 0;
    return heldPlayAt_ != 0 && now < heldPlayAt_ + kCutWaitSeconds;
}

std::optional<int64_t> PlaybackEngine::dueCueInFrames(Moment now) const {
    const std::optional<Playlist::Due> due = playlist_.firstDue(now);
    if (!due) return std::nullopt;
    // The playlist keeps the cue-ins of the head and of the first entry that is not timed
    // behind a timed head, so nothing is read here.
    const PlaylistEntry& e = due->entry;
    int32_t ms = 0;
    if (e.isFile() && due->index == 0)
        ms = playlist_.headCueInMs();
    else if (e.isFile() && due->index == playlist_.untimedIndex())
        ms = playlist_.untimedCueInMs();
    return msToFrames(ms, kRate);
}

int64_t PlaybackEngine::lookAhead() {
    // Entries that arrive while the output runs out after the playlist ran dry carry on
    // the programme in place.
    if (stoppedDry_ && flags_.engineStopped && !flags_.playerStopped && playlist_.count() > 0) {
        flags_.engineStopped = false;
        flags_.runOut = false;
        stoppedDry_ = false;
    }
    const Moment now = clock_.now();
    if (timedHeadWaits(now)) return 0;
    return dueCueInFrames(now).value_or(0);
}

std::optional<int64_t> PlaybackEngine::mayStep() {
    if (flags_.engineStopped || flags_.externalProgramRunning || cutPending_) return std::nullopt;
    const Moment now = clock_.now();
    if (timedHeadWaits(now)) return std::nullopt;
    if (std::optional<int64_t> cueIn = dueCueInFrames(now)) return cueIn;
    // An empty playlist is the step's to stop on (once the scheduler has had its say);
    // entries timed for later are waited for.
    if (playlist_.count() == 0 && !wantsSupplyNow()) return 0;
    return std::nullopt;
}

bool PlaybackEngine::wantsSupplyNow() const {
    return supply_.load() && !flags_.playerStopped && playlist_.changeCount() != suppliedAt_;
}

bool PlaybackEngine::wantsSupply() {
    // Dry while the player runs: the scheduler may not have heard of the last change yet
    // (the outputs read ahead faster than real time). Asked once per change.
    if (!wantsSupplyNow() || flags_.engineStopped || flags_.externalProgramRunning || cutPending_)
        return false;
    suppliedAt_ = playlist_.changeCount();
    return true;
}

void PlaybackEngine::awaitSupply() {
    if (PlaylistSupply* supply = supply_) supply->awaitSupply(kSupplyWaitMs);
}

void PlaybackEngine::setOutputClock(int device, const OutputClock* clock) {
    if (device < 0 || device >= kMaxDevices) return;
    std::lock_guard mix(mixes_.mutex());
    clocks_[size_t(device)] = clock;
}

std::optional<int64_t> PlaybackEngine::timedCutFrame(int device) {
    const Moment at = playlist_.headPlayAt();
    if (at == 0 || cutPending_ || flags_.engineStopped || flags_.externalProgramRunning)
        return std::nullopt;
    const int64_t atMs = at * 1000;
    if (atMs <= clock_.nowMs()) return std::nullopt; // late: the watch's cut takes it
    // The leading device's own clock, else any output's: they started together.
    const OutputClock* clock = clocks_[size_t(device)];
    for (int d = 0; d < kMaxDevices && !clock; ++d) clock = clocks_[size_t(d)];
    if (!clock) return std::nullopt;
    const std::optional<PlayedFrames> played = clock->playedFrames();
    if (!played) return std::nullopt;
    return played->frames + (atMs - played->atMs) * kRate / 1000;
}

void PlaybackEngine::beginCutStep() {
    // The entry is taken as at its moment, and its lines are stamped with it: it is heard
    // then, not now.
    takeDueAt(playlist_.headPlayAt());
    step_.cut = true;
    heldPlayAt_ = 0;
}

bool PlaybackEngine::claimCut() {
    std::lock_guard mix(mixes_.mutex());
    const Moment at = playlist_.headPlayAt();
    if (at == 0 || at > clock_.now()) return false;
    cutPending_ = true;
    return true;
}

// --- the step --------------------------------------------------------------------------

void PlaybackEngine::beginStep() {
    takeDueAt(clock_.now());
}

void PlaybackEngine::takeDueAt(Moment at) {
    step_ = Step{};
    step_.at = at;
    for (int d = 0; d < mixes_.deviceCountLocked(); ++d)
        step_.devices[size_t(d)] = mixes_.hasMixLocked(d);
    step_.taken = playlist_.takeFirstDue(at, step_.entry);
    if (step_.taken || playlist_.count() > 0) return;
    flags_.engineStopped = true;
    flags_.runOut = true;
    stoppedDry_ = true;
}

void PlaybackEngine::prepareStep() {
    std::lock_guard engine(engineLock_);
    if (!step_.taken) return;
    switch (step_.entry.kind()) {
    case kEntryCommand:
        runCommand(step_.entry.pathText());
        break;
    case kEntryTemporary:
        startTemporary(step_.entry);
        break;
    case kEntryFile:
        startFile(step_.entry);
        break;
    default:
        break; // only a .bpl file can hold other kinds: the entry is dropped
    }
    // After the step's own writes are posted, so that whoever hears of the change (the
    // scheduler) finds them done.
    playlist_.finishTake();
}

void PlaybackEngine::finishStep() {
    if (step_.cueOutFrames) mixes_.setCueOutFramesLocked(*step_.cueOutFrames);
    for (int d = 0; d < kMaxDevices; ++d) {
        SourceRef& stream = step_.streams[size_t(d)];
        if (stream.get() && stream->ok() && mixes_.hasMixLocked(d)) {
            if (PlayObserver* o = observer_.load(std::memory_order_relaxed))
                o->itemQueued(d, stream.get(), step_.entry, step_.at);
            mixes_.queueNextLocked(d, std::move(stream), step_.cut);
        }
    }
    step_ = Step{};
}

void PlaybackEngine::afterStep(std::function<void()> write) {
    if (writes_)
        writes_->post(std::move(write));
    else
        write();
}

void PlaybackEngine::log(std::string_view name, std::string text) {
    afterStep([folder = logs_.folder(), at = step_.at, name, text = std::move(text)] {
        writeLogAt(folder, at, name, text);
    });
}

void PlaybackEngine::runCommand(std::string_view text) {
    if (text == kPlayerStopText) {
        log(kSystemLog, "Playlist -- Stop");
        flags_.engineStopped = true;
        flags_.runOut = true;
        flags_.playerStopped = true;
    } else if (text == kPlayerRestartText) {
        log(kSystemLog, "Playlist -- Restart");
        flags_.engineStopped = true;
        flags_.runOut = false;
    }
}

void PlaybackEngine::startTemporary(const PlaylistEntry& entry) {
    status_.setStatus(StatusDisplay::kAnnouncement, "ZAZuzizur", 0);
    step_.cueOutFrames = 0;
    log(kSystemLog, "ZAZuzizur Announcement");
    const std::string path(entry.pathText());
    for (int d = 0; d < kMaxDevices; ++d) {
        if (!step_.devices[size_t(d)]) continue;
        const Db left = zoneVolume(settingsFile_, false, 2 * d);
        const Db right = zoneVolume(settingsFile_, false, 2 * d + 1);
        step_.streams[size_t(d)] = resampleTo(makeTempStream(path, left, right), kRate);
    }
}

void PlaybackEngine::reportUnplayable(const std::string& path, const std::string& record,
                                      const std::string& name) {
    log(kSystemLog, quoted("ERROR: Load File Error: ", path));
    const std::string line = quoted("ERROR: Unable to play file: ", name);
    if (record.find("Announcements") != std::string::npos)
        log(kAnnouncementsLog, line);
    else if (record.find("Music") != std::string::npos)
        log(kMusicLog, line);
}

void PlaybackEngine::runScript(const std::string& record) {
    std::optional<std::string> script = readItemScript(record);
    if (!script) return;
    const size_t exec = script->find(kExecMarker);
    if (exec != std::string::npos) {
        const std::string_view command = std::string_view(*script).substr(exec);
        if (ScriptPluginRunner* runner = plugins_)
            runner->runScriptPlugin(command, record);
        else
            log(kSystemLog, "Unable to run plugin: " + std::string(command));
        script->resize(exec);
    }
    ScreenFlash* flash = flash_;
    if (flash && readKey(settingsFile_, setting::screenFlash)) {
        flash->flashScript(*script);
    }
}

void PlaybackEngine::startFile(const PlaylistEntry& entry) {
    const std::string record(entry.pathText());
    const std::string name = entry.displayName();
    std::error_code error;
    PlayObserver* observer = observer_.load(std::memory_order_relaxed);
    if (!std::filesystem::exists(record, error)) {
        reportUnplayable(record, record, name);
        if (observer) observer->itemFailed(entry, "missing record", step_.at);
        return;
    }
    const bool music = entry.category() == kCategoryMusic;
    const Db level = itemLevel(record);
    const int zones = music ? kEveryZone : annZones(record);
    // Opened before anything is logged: an item without playable audio is reported as
    // such, not as played.
    bool playable = false;
    for (int d = 0; d < kMaxDevices; ++d) {
        if (!step_.devices[size_t(d)]) continue;
        const ZoneGains gains =
            zoneGains(level, zoneVolume(settingsFile_, music, 2 * d),
                      zoneVolume(settingsFile_, music, 2 * d + 1), !music, zones, d);
        SourceRef& stream = step_.streams[size_t(d)];
        stream = resampleTo(makeItemStream(record, gains.left, gains.right), kRate);
        playable = stream->ok() && stream->length() > 0;
        if (!playable) break;
    }
    if (!playable) {
        step_.streams = {};
        reportUnplayable(itemAudioPath(record), record, name);
        if (FailedItems* failed = failed_) failed->markFailed(record);
        if (observer) observer->itemFailed(entry, "missing or unplayable audio", step_.at);
        return;
    }

    const int32_t cueOut = itemCueOut(record);
    const int32_t lengthMs = itemLengthMs(record);
    status_.setStatus(music ? StatusDisplay::kMusic : StatusDisplay::kAnnouncement, name,
                      lengthMs - cueOut);
    step_.cueOutFrames = msToFrames(cueOut, kRate);
    if (music) {
        const std::string logText = musicLogText(record);
        log(kMusicLog, logText.empty() ? name : logText);
        log(kSystemLog, "Music start: " + name);
    } else {
        runScript(record);
        log(kAnnouncementsLog, name);
        log(kSystemLog, "Announcement: " + name);
    }

    int32_t interval = readKey(settingsFile_, setting::sequenceIntervalRawSecs);
    if (!readKey(settingsFile_, setting::sequencePlayStart)) interval += lengthMs / 1000;
    afterStep([file = settingsFile_, interval] {
        writeKey(file, setting::sequenceIntervalSecs, interval);
    });
    if (readKey(settingsFile_, setting::playlistLoop)) {
        playlist_.appendEntry(makeItemEntry(entry.category(), record, 0));
    }
}

void PlaybackEngine::checkExactTime(EngineControl& control) {
    Dispatcher& dispatcher = control.dispatcher();
    dispatcher.killTimer(kExactTimeTimer);
    const Moment at = playlist_.headPlayAt();
    if (at == 0) return;
    const int64_t wait = at - clock_.now();
    if (wait <= 0) {
        // The outputs may have taken the head meanwhile: then there is nothing to cut for,
        // and the new head is looked at instead.
        if (claimCut())
            control.turnOutputsOff();
        else if (playlist_.headPlayAt() != at)
            checkExactTime(control);
        return;
    }
    dispatcher.startTimer(kExactTimeTimer, wait * 1000 - 700,
                          [this, &control] { checkExactTime(control); });
}

void PlaybackEngine::skipCurrent(EngineControl& control) {
    if (!control.askPassword("Skip to Next Track")) return;
    if (flags_.playerStopped && !control.outputsPlaying()) {
        playlist_.removeEntryAt(0);
        return;
    }
    // The item playing left the playlist when its step popped it, so cutting the outputs is
    // enough; the head entry stays for the next step.
    control.turnOutputsOff();
}

} // namespace kav
