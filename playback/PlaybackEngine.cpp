#include "playback/PlaybackEngine.h"

#include "audio/ItemStream.h"
#include "audio/TimeText.h"
#include "audio/resample/Resample.h"
#include "core/Ini.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/Settings.h"
#include "playback/EngineControl.h"
#include "playback/LogWriter.h"
#include "playback/Playlist.h"
#include "playback/PlaylistEntry.h"
#include "playback/PlaylistSupply.h"
#include "playback/ScreenFlash.h"
#include "playback/ScriptPluginRunner.h"
#include "playback/StatusDisplay.h"
#include "schedule/FailedItems.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace kav {
namespace {

constexpr std::string_view kZones = "zones";
constexpr std::string_view kExecMarker = "--EXEC";

// "<prefix>"<text>"<space>", the form of the engine's error lines.
std::string quoted(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line.append("\"").append(text).append("\" ");
    return line;
}

Db zoneVolume(const std::string& settingsFile, bool music, int zoneIndex) {
    return music ? iniGetDb(settingsFile, kZones, indexedKey("musicvolume", zoneIndex, ""), -3)
                 : iniGetDb(settingsFile, kZones, indexedKey("annvolume", zoneIndex, ""), 0);
}

} // namespace

PlaybackEngine::PlaybackEngine(Playlist& playlist, StatusDisplay& status, LogWriter& logs,
                               const Clock& clock, std::string settingsFile)
    : playlist_(playlist), status_(status), logs_(logs), clock_(clock),
      settingsFile_(std::move(settingsFile)), mixes_(*this, flags_, status) {}

void PlaybackEngine::engineReset() {
    std::lock_guard mix(mixes_.mutex());
    std::lock_guard engine(engineLock_);
    mixes_.resetLocked();
    heldPlayAt_ = 0;
    cutPending_ = false;
    stoppedDry_ = false;
    suppliedAt_ = ~uint64_t(0);
    cueInFor_ = ~uint64_t(0);
    flags_.engineStopped = false;
    flags_.runOut = false;
    status_.reset();
}

int32_t PlaybackEngine::remainingMs() const {
    std::lock_guard engine(engineLock_);
    return status_.remainingMs();
}

int64_t PlaybackEngine::aheadMs() const {
    std::lock_guard engine(engineLock_);
    return playlist_.totalQueuedMs() + std::max<int32_t>(status_.remainingMs(), 0);
}

void PlaybackEngine::engineStep() {
    std::lock_guard engine(engineLock_);
    PlaylistEntry entry;
    if (!playlist_.popFirstDue(clock_.now(), entry)) {
        // Entries timed for later wait for their moment; only an empty playlist stops.
        if (playlist_.count() > 0) return;
        flags_.engineStopped = true;
        flags_.runOut = true;
        stoppedDry_ = true;
        return;
    }
    switch (entry.kind()) {
    case kEntryCommand:
        runCommand(entry.pathText());
        break;
    case kEntryTemporary:
        startTemporary(entry);
        break;
    case kEntryFile:
        startFile(entry);
        break;
    default:
        break; // only a .bpl file can hold other kinds: the entry is dropped
    }
}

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

std::optional<int64_t> PlaybackEngine::dueCueInFrames(Moment now) {
    const uint64_t change = playlist_.changeCount();
    if (change == cueInFor_ && now == cueInAt_) return cueIn_;
    std::optional<Playlist::Due> due = playlist_.firstDue(now);
    if (!due) {
        cueIn_.reset();
    } else {
        // The head's cue-in is kept by the playlist; one behind a timed head is read here.
        const PlaylistEntry& e = due->entry;
        const int32_t ms = !e.isFile()       ? 0
                           : due->index == 0 ? playlist_.headCueInMs()
                                             : itemCueIn(e.pathText());
        cueIn_ = msToFrames(ms, kRate);
    }
    cueInFor_ = change;
    cueInAt_ = now;
    return cueIn_;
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
    Moment now = clock_.now();
    if (timedHeadWaits(now)) return std::nullopt;
    std::optional<int64_t> cueIn = dueCueInFrames(now);
    // Dry while the player runs: the scheduler may not have heard of the last change yet
    // (the outputs read ahead faster than real time). Waited for once per change.
    PlaylistSupply* supply = supply_;
    if (!cueIn && supply && !flags_.playerStopped && playlist_.changeCount() != suppliedAt_) {
        suppliedAt_ = playlist_.changeCount();
        supply->awaitSupply(kSupplyWaitMs);
        if (flags_.engineStopped || flags_.externalProgramRunning) return std::nullopt;
        now = clock_.now();
        if (timedHeadWaits(now)) return std::nullopt;
        cueIn = dueCueInFrames(now);
    }
    if (cueIn) return cueIn;
    // An empty playlist is the step's to stop on; entries timed for later are waited for.
    if (playlist_.count() == 0) return 0;
    return std::nullopt;
}

bool PlaybackEngine::claimCut() {
    std::lock_guard mix(mixes_.mutex());
    const Moment at = playlist_.headPlayAt();
    if (at == 0 || at > clock_.now()) return false;
    cutPending_ = true;
    return true;
}

void PlaybackEngine::runCommand(std::string_view text) {
    if (text == kPlayerStopText) {
        logs_.systemLog("Playlist -- Stop");
        flags_.engineStopped = true;
        flags_.runOut = true;
        flags_.playerStopped = true;
    } else if (text == kPlayerRestartText) {
        logs_.systemLog("Playlist -- Restart");
        flags_.engineStopped = true;
        flags_.runOut = false;
    }
}

void PlaybackEngine::startTemporary(const PlaylistEntry& entry) {
    status_.setStatus(StatusDisplay::kAnnouncement, "ZAZuzizur", 0);
    mixes_.setCueOutFramesLocked(0);
    logs_.systemLog("ZAZuzizur Announcement");
    const std::string path(entry.pathText());
    for (int d = 0; d < mixes_.deviceCountLocked(); ++d) {
        if (!mixes_.hasMixLocked(d)) continue;
        const Db left = zoneVolume(settingsFile_, false, 2 * d);
        const Db right = zoneVolume(settingsFile_, false, 2 * d + 1);
        mixes_.queueNextLocked(d, resampleTo(makeTempStream(path, left, right), kRate));
    }
}

void PlaybackEngine::reportUnplayable(const std::string& path, const std::string& record,
                                      const std::string& name) {
    logs_.systemLog(quoted("ERROR: Load File Error: ", path));
    const std::string line = quoted("ERROR: Unable to play file: ", name);
    if (record.find("Announcements") != std::string::npos)
        logs_.announcements(line);
    else if (record.find("Music") != std::string::npos)
        logs_.music(line);
}

void PlaybackEngine::runScript(const std::string& record) {
    std::optional<std::string> script = readItemScript(record);
    if (!script) return;
    const size_t exec = script->find(kExecMarker);
    if (exec != std::string::npos) {
        const std::string_view command = std::string_view(*script).substr(exec);
        if (ScriptPluginRunner* runner = plugins_)
            runner->runScriptPlugin(command);
        else
            logs_.system("Unable to run plugin: ", command);
        script->resize(exec);
    }
    ScreenFlash* flash = flash_;
    if (flash && iniGetBool(settingsFile_, kSettingsSection, "screenflash", false)) {
        flash->flashScript(*script);
    }
}

void PlaybackEngine::startFile(const PlaylistEntry& entry) {
    const std::string record(entry.pathText());
    const std::string name = entry.displayName();
    std::error_code error;
    if (!std::filesystem::exists(record, error)) {
        reportUnplayable(record, record, name);
        return;
    }
    const bool music = entry.category() == kCategoryMusic;
    const Db level = itemLevel(record);
    const int zones = music ? kEveryZone : annZones(record);
    // Opened before anything is logged: an item without playable audio is reported as
    // such, not as played.
    std::array<SourceRef, kMaxDevices> streams;
    bool playable = false;
    for (int d = 0; d < mixes_.deviceCountLocked(); ++d) {
        if (!mixes_.hasMixLocked(d)) continue;
        const ZoneGains gains =
            zoneGains(level, zoneVolume(settingsFile_, music, 2 * d),
                      zoneVolume(settingsFile_, music, 2 * d + 1), !music, zones, d);
        streams[size_t(d)] = resampleTo(makeItemStream(record, gains.left, gains.right), kRate);
        playable = streams[size_t(d)]->ok() && streams[size_t(d)]->length() > 0;
        if (!playable) break;
    }
    if (!playable) {
        reportUnplayable(itemAudioPath(record), record, name);
        if (FailedItems* failed = failed_) failed->markFailed(record);
        return;
    }

    const int32_t cueOut = itemCueOut(record);
    const int32_t lengthMs = itemLengthMs(record);
    status_.setStatus(music ? StatusDisplay::kMusic : StatusDisplay::kAnnouncement, name,
                      lengthMs - cueOut);
    mixes_.setCueOutFramesLocked(msToFrames(cueOut, kRate));
    if (music) {
        const std::string logText = musicLogText(record);
        logs_.music(logText.empty() ? name : logText);
        logs_.system("Music start: ", name);
    } else {
        runScript(record);
        logs_.announcements(name);
        logs_.system("Announcement: ", name);
    }
    for (int d = 0; d < mixes_.deviceCountLocked(); ++d) {
        if (mixes_.hasMixLocked(d)) mixes_.queueNextLocked(d, std::move(streams[size_t(d)]));
    }

    writeSequenceInterval(lengthMs);
    if (playlistLoop(settingsFile_)) {
        playlist_.appendEntry(makeItemEntry(entry.category(), record, 0));
    }
}

void PlaybackEngine::writeSequenceInterval(int32_t itemLengthMs) {
    int32_t interval = sequenceIntervalRawSecs(settingsFile_);
    if (!sequencePlayFromStart(settingsFile_)) interval += itemLengthMs / 1000;
    setSequenceIntervalSecs(settingsFile_, interval);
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
    control.turnOutputsOff();
}

} // namespace kav
