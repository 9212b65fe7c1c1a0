/*
 * Device 0's mix, holding the mix lock, asks timedHeadWaits and roomForStep before it calls
 * engineStep, which pops one playlist entry. That entry either changes the flags or becomes a
 * stream for each device with a live mix: device 0 gets it as next, the others through a queue
 * stamped with stepFrame_, so they can start it at the same frame. checkExactTime and skipCurrent
 * take neither the mix nor the engine lock themselves; they cut playback through the EngineControl
 * passed in.
 */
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
#include "playback/ScreenFlash.h"
#include "playback/ScriptPluginRunner.h"
#include "playback/StatusDisplay.h"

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

// Each device owns two consecutive zones, left then right, so device 3 reads indexes 6 and 7. A
// missing key gives music -3 and announcements 0.
Db zoneVolume(const std::string& settingsFile, bool music, int zoneIndex) {
    return music ? iniGetDb(settingsFile, kZones, indexedKey("musicvolume", zoneIndex, ""), -3)
                 : iniGetDb(settingsFile, kZones, indexedKey("annvolume", zoneIndex, ""), 0);
}

} // namespace

PlaybackEngine::PlaybackEngine(Playlist& playlist, StatusDisplay& status, LogWriter& logs,
                               const Clock& clock, std::string settingsFile)
    : playlist_(playlist), status_(status), logs_(logs), clock_(clock),
      settingsFile_(std::move(settingsFile)) {}

void PlaybackEngine::engineReset() {
    std::lock_guard mix(mixLock_);
    std::lock_guard engine(engineLock_);
    // This also returns framesRead to 0, which must happen together with stepFrame_ because queued
    // frames are compared with it. mixes_ stays, since live mixes still count themselves out in
    // their destructors.
    for (Device& d : devices_) d = Device{};
    cueOutFrames_ = 0;
    deviceCount_ = 1;
    heldPlayAt_ = 0;
    stepFrame_ = 0;
    stallReads_ = 0;
    flags_.engineStopped = false;
    flags_.runOut = false;
    status_.reset();
}

int PlaybackEngine::deviceCount() const {
    std::lock_guard mix(mixLock_);
    return deviceCount_;
}

int64_t PlaybackEngine::cueOutFrames() const {
    std::lock_guard mix(mixLock_);
    return cueOutFrames_;
}

int32_t PlaybackEngine::remainingMs() const {
    std::lock_guard engine(engineLock_);
    return status_.remainingMs();
}

// A command or a missing file queues no stream, so device 0 finds next still empty at a later read
// and steps again unless a flag stops it.
void PlaybackEngine::engineStep() {
    std::lock_guard engine(engineLock_);
    PlaylistEntry entry;
    if (!playlist_.popHead(entry)) {
        flags_.engineStopped = true;
        flags_.runOut = true;
        return;
    }
    switch (entry.kind()) {
    case kEntryCommand: runCommand(entry.pathText()); break;
    case kEntryTemporary: startTemporary(entry); break;
    case kEntryFile: startFile(entry); break;
    default: break; // only a .bpl file can hold other kinds: the entry is dropped
    }
}

bool PlaybackEngine::timedHeadWaits() {
    const Moment at = playlist_.headPlayAt();
    const Moment now = clock_.now();
    // An entry seen waiting waits on past its moment for the cut, which comes within a
    // second: taken by these outputs it would be heard a queue's length late. One already
    // due when it came to the head is not held. Should the cut not come, the entry is
    // taken all the same rather than leave the output silent.
    if (at > now)
        heldPlayAt_ = at;
    else if (at != heldPlayAt_)
        heldPlayAt_ = 0;
    // With a moment of 100 first seen at 98, the head is held through 104 and released at 105.
    // First seen at 101, it is not held at all.
    return heldPlayAt_ != 0 && now < heldPlayAt_ + kCutWaitSeconds;
}

bool PlaybackEngine::roomForStep() {
    bool full = false;
    for (int d = 1; d < deviceCount_; ++d) full = full || devices_[size_t(d)].pending.full();
    // The counter rises only while a queue is full: 64 calls answer false, and the 65th clears the
    // full queues and lets the step run.
    if (full && stallReads_++ < kStallReads) return false;
    // A queue still full after so long belongs to an output that has stopped reading: it
    // must not hold the others' playback.
    for (int d = 1; d < deviceCount_ && full; ++d) {
        if (devices_[size_t(d)].pending.full()) devices_[size_t(d)].pending.clear();
    }
    stallReads_ = 0;
    return true;
}

void PlaybackEngine::queueNext(int device, SourceRef stream) {
    Device& dev = devices_[size_t(device)];
    if (device == 0) dev.next = std::move(stream);
    else dev.pending.push(stepFrame_, stream.shared());
}

void PlaybackEngine::SwitchQueue::push(int64_t frame, std::shared_ptr<AudioSource> stream) {
    if (full()) return;
    // Ring index: with head_ at 62 and three items held, the new one goes to slot 65 % 64 = 1.
    Switch& slot = slots_[(head_ + count_) % slots_.size()];
    slot.frame = frame;
    slot.stream = std::move(stream);
    ++count_;
}

// Must not be called when empty, as count_ is unsigned and would wrap. Moving the stream out
// leaves the slot holding no reference.
std::shared_ptr<AudioSource> PlaybackEngine::SwitchQueue::pop() {
    std::shared_ptr<AudioSource> stream = std::move(slots_[head_].stream);
    head_ = (head_ + 1) % slots_.size();
    --count_;
    return stream;
}

void PlaybackEngine::SwitchQueue::clear() {
    while (!empty()) pop();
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
    cueOutFrames_ = 0;
    logs_.systemLog("ZAZuzizur Announcement");
    const std::string path(entry.pathText());
    for (int d = 0; d < deviceCount_; ++d) {
        // deviceCount_ is the highest device made plus one, so with mixes on 0 and 3 only, this
        // skips 1 and 2, whose queues no mix would empty.
        if (!hasMix(d)) continue;
        const Db left = zoneVolume(settingsFile_, false, 2 * d);
        const Db right = zoneVolume(settingsFile_, false, 2 * d + 1);
        queueNext(d, resampleTo(makeTempStream(path, left, right), kRate));
    }
}

void PlaybackEngine::reportMissingRecord(const std::string& record, const std::string& name) {
    logs_.systemLog(quoted("ERROR: Load File Error: ", record));
    const std::string line = quoted("ERROR: Unable to play file: ", name);
    // A path containing both words goes to the Announcements Log alone; one with neither leaves
    // only the System Log line.
    if (record.find("Announcements") != std::string::npos) logs_.announcements(line);
    else if (record.find("Music") != std::string::npos) logs_.music(line);
}

void PlaybackEngine::runScript(const std::string& record) {
    std::optional<std::string> script = readItemScript(record);
    if (!script) return;
    const size_t exec = script->find(kExecMarker);
    if (exec != std::string::npos) {
        const std::string_view command = std::string_view(*script).substr(exec);
        if (ScriptPluginRunner* runner = plugins_) runner->runScriptPlugin(command);
        else logs_.system("Unable to run plugin: ", command);
        // command points into script, so the cut has to come after its use; the flash then gets
        // only the text before the marker.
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
    // The error_code form reports failure without throwing, and a path that cannot be checked
    // counts as missing. Returning here also keeps the entry from being appended again by the loop
    // setting.
    if (!std::filesystem::exists(record, error)) {
        reportMissingRecord(record, name);
        return;
    }
    const bool music = entry.category() == kCategoryMusic;
    const int32_t cueOut = itemCueOut(record);
    const Db level = itemLevel(record);
    const int32_t lengthMs = itemLengthMs(record);
    status_.setStatus(music ? StatusDisplay::kMusic : StatusDisplay::kAnnouncement, name,
                      lengthMs - cueOut);
    // readFirst subtracts this from what current has left: 5000 ms becomes 220500 frames by which
    // the next item starts before this one ends.
    cueOutFrames_ = msToFrames(cueOut, kRate);

    const int zones = music ? kEveryZone : annZones(record);
    if (music) {
        const std::string logText = musicLogText(record);
        logs_.music(logText.empty() ? name : logText);
        logs_.system("Music start: ", name);
    } else {
        runScript(record);
        logs_.announcements(name);
        logs_.system("Announcement: ", name);
    }
    for (int d = 0; d < deviceCount_; ++d) {
        if (!hasMix(d)) continue;
        const ZoneGains gains =
            zoneGains(level, zoneVolume(settingsFile_, music, 2 * d),
                      zoneVolume(settingsFile_, music, 2 * d + 1), !music, zones, d);
        queueNext(d, resampleTo(makeItemStream(record, gains.left, gains.right), kRate));
    }

    writeSequenceInterval(lengthMs);
    if (playlistLoop(settingsFile_)) {
        playlist_.appendEntry(makeItemEntry(entry.category(), record, 0));
    }
}

void PlaybackEngine::writeSequenceInterval(int32_t itemLengthMs) {
    int32_t interval = sequenceIntervalRawSecs(settingsFile_);
    // A stored 600 s and an item of 185500 ms give 785 s, the fraction of a second being dropped.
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
        control.turnOutputsOff();
        return;
    }
    // wait is at least 1 here, so the delay is never below 300 ms. If the clock still reads a
    // second short when the timer fires, the check arms it again for 300 ms.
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
