#pragma once
// The playback engine: turns the head of the playlist into one stream per output device
// each time device 0's mix reaches the point where the next item must begin. It has no
// thread of its own; the step runs on device 0's output thread inside the mix lock.
//
// Locks, always taken in this order: mix lock (every device mix), engine lock, playlist
// lock; the status display's lock is taken last of all.
#include "audio/SourceRef.h"
#include "core/Clock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace kav {

class EngineControl;
class LogWriter;
class Playlist;
class ScreenFlash;
class ScriptPluginRunner;
class StatusDisplay;
struct PlaylistEntry;

// Bytes the user interface, the engine, the remote folder watcher and the plug-in runner
// write and read without a lock.
struct EngineFlags {
    // No further entry is taken; the device mixes play out what they hold.
    std::atomic<bool> engineStopped{false};
    // After the last item the output keeps running 7 s before it ends.
    std::atomic<bool> runOut{false};
    // Stopped by the user or a Player Stop command: the scheduler pauses and the player is
    // not restarted when its output ends.
    std::atomic<bool> playerStopped{false};
    // An announcement's plug-in runs with the wait option: no entry is taken meanwhile.
    std::atomic<bool> externalProgramRunning{false};
};

class PlaybackEngine {
public:
    static constexpr int kMaxDevices = 8;
    static constexpr int32_t kRate = 44100;
    // How long past its moment a timed head entry waits for the exact-time cut.
    static constexpr Moment kCutWaitSeconds = 5;
    // Items a device other than 0 can hold queued before it reaches their first frame.
    // While one such queue is full device 0 takes no entry, so every device still plays
    // the same; a device that has not made room in kStallReads reads of device 0 (an
    // output queue's worth) has stopped reading, and what it holds is dropped.
    static constexpr int kPendingSwitches = 64;
    static constexpr int kStallReads = 64;

    // `settingsFile` is the instance's settings.ini (zone volumes, loop, rotation interval);
    // `clock` decides when a timed head entry is due.
    PlaybackEngine(Playlist& playlist, StatusDisplay& status, LogWriter& logs, const Clock& clock,
                   std::string settingsFile);
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // Optional: without a runner the command is reported as not run; without a flash
    // screen nothing is shown. Either may be changed while the outputs play.
    void setScriptPluginRunner(ScriptPluginRunner* runner) { plugins_ = runner; }
    void setScreenFlash(ScreenFlash* flash) { flash_ = flash; }

    // Every device back to silence with nothing queued, cue-out 0, one device, engine not
    // stopped and no run-out, no timed entry waited for; the status shows nothing. Called
    // when the player is switched on and off.
    void engineReset();
    // Takes the head of the playlist and starts it on every device. Only device 0's mix
    // calls it, holding the mix lock.
    void engineStep();

    // The exact-time watch (timer 7): cuts the output when the head entry's moment has
    // come, or arms the timer 700 ms before it. `control` must outlive the armed timer.
    // Device 0 does not take a timed head before its moment (the outputs read seconds
    // ahead, so it would start early), nor after it until the cut (at most
    // kCutWaitSeconds); the outputs the cut opens again take it at once.
    void checkExactTime(EngineControl& control);
    // The Skip command: the item playing is cut off; with the player stopped and no output
    // playing the head entry is removed instead.
    void skipCurrent(EngineControl& control);

    // Milliseconds left of the item playing, read under the engine lock (the scheduler).
    int32_t remainingMs() const;

    EngineFlags& flags() { return flags_; }
    const EngineFlags& flags() const { return flags_; }
    // Number of devices in use, raised by each device mix made after engineReset.
    int deviceCount() const;
    // Cue-out of the item started last, in frames at 44100 Hz.
    int64_t cueOutFrames() const;

    Playlist& playlist() { return playlist_; }
    StatusDisplay& status() { return status_; }
    const std::string& settingsFile() const { return settingsFile_; }

private:
    friend class DeviceMixSource;

    // The items device 0's steps queued for a device that has not reached their first
    // frame yet, oldest first. Fixed size, so a read never allocates.
    class SwitchQueue {
    public:
        struct Switch {
            int64_t frame = 0; // on the devices' common timeline
            std::shared_ptr<AudioSource> stream;
        };
        bool empty() const { return count_ == 0; }
        bool full() const { return count_ == kPendingSwitches; }
        const Switch& front() const { return slots_[head_]; }
        // Does nothing when full: device 0 makes room before it steps.
        void push(int64_t frame, std::shared_ptr<AudioSource> stream);
        std::shared_ptr<AudioSource> pop();
        void clear();

    private:
        std::array<Switch, kPendingSwitches> slots_;
        size_t head_ = 0;
        size_t count_ = 0;
    };

    // What the mix of one device holds; guarded by the mix lock.
    struct Device {
        SourceRef current;
        SourceRef next;
        // Devices other than 0: what becomes `next`, and at which frame.
        SwitchQueue pending;
        // Frames read since the mix was made: the devices' common timeline.
        int64_t framesRead = 0;
    };

    // Device 0 at every read, mix lock held: whether the head waits for its moment.
    bool timedHeadWaits();
    // Device 0 before a step, mix lock held: whether every other device has room for it.
    bool roomForStep();
    // The step's stream for a device: device 0's `next` at once, the others' at the step's
    // frame. A device without a mix gets none.
    void queueNext(int device, SourceRef stream);
    bool hasMix(int device) const { return mixes_[size_t(device)] > 0; }

    void runCommand(std::string_view text);
    void startTemporary(const PlaylistEntry& entry);
    void startFile(const PlaylistEntry& entry);
    void reportMissingRecord(const std::string& record, const std::string& name);
    void runScript(const std::string& record);
    void writeSequenceInterval(int32_t itemLengthMs);

    Playlist& playlist_;
    StatusDisplay& status_;
    LogWriter& logs_;
    const Clock& clock_;
    std::string settingsFile_;
    std::atomic<ScriptPluginRunner*> plugins_{nullptr};
    std::atomic<ScreenFlash*> flash_{nullptr};

    mutable std::mutex mixLock_;
    mutable std::mutex engineLock_;
    std::array<Device, kMaxDevices> devices_;
    int deviceCount_ = 1;      // mix lock
    int64_t cueOutFrames_ = 0; // mix lock (written by the step, which runs inside it)
    Moment heldPlayAt_ = 0;    // mix lock: the moment of the timed head seen waiting, or 0
    int64_t stepFrame_ = 0;    // mix lock: the frame of device 0's timeline the step starts at
    int stallReads_ = 0;       // mix lock: reads device 0 has waited for a full queue
    // Mix lock: the device mixes alive per device; kept by engineReset.
    std::array<int, kMaxDevices> mixes_{};
    EngineFlags flags_;
};

} // namespace kav
