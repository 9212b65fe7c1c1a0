#pragma once
// The playback engine: turns the head of the playlist into one stream per output device
// each time the device mixes reach the point where the next item must begin. It has no
// thread of its own; the step runs on the output thread of the device reading furthest
// ahead, inside the mix lock.
//
// Locks, always taken in this order: mix lock (every device mix), engine lock, playlist
// lock; the status display's lock is taken last of all.
#include "audio/SourceRef.h"
#include "core/Clock.h"
#include "playback/DeviceMixes.h"
#include "playback/EngineFlags.h"
#include "playback/MixStepper.h"
#include "playback/PlaylistEntry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

class Dispatcher;
class OutputClock;
class EngineControl;
class FailedItems;
class LogWriter;
class Playlist;
class PlaylistSupply;
class ScreenFlash;
class ScriptPluginRunner;
class StatusDisplay;

class PlaybackEngine final : private MixStepper {
public:
    static constexpr int kMaxDevices = DeviceMixes::kMaxDevices;
    static constexpr int32_t kRate = DeviceMixes::kRate;
    // How long past its moment a timed head entry waits for the exact-time cut.
    static constexpr Moment kCutWaitSeconds = 5;
    // A timed head further ahead than this (about what the outputs read ahead) lets the
    // entries behind it play until the cut; a nearer one makes the programme wait for it.
    static constexpr Moment kTimedHoldSeconds = 7;
    // How long a step waits for the scheduler when the playlist has run dry.
    static constexpr int64_t kSupplyWaitMs = 2000;
    static constexpr int kPendingSwitches = DeviceMixes::kPendingSwitches;
    static constexpr int kStallReads = DeviceMixes::kStallReads;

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
    // Who to wait for when the playlist runs dry while the player runs (the scheduler).
    void setPlaylistSupply(PlaylistSupply* supply) { supply_ = supply; }
    // Where items whose audio cannot be played are noted, so they are not picked again.
    void setFailedItems(FailedItems* failed) { failed_ = failed; }
    // The frame clock of a device's output (null: none), which places exact-time cuts on
    // the frame that plays at the moment. Set while the output plays.
    void setOutputClock(int device, const OutputClock* clock);
    // Who hears of each item's life at each device, for the play history (null: nobody).
    PlayObserver* playObserver() const { return observer_.load(); }
    void setPlayObserver(PlayObserver* observer) {
        observer_.store(observer);
        mixes_.setPlayObserver(observer);
    }
    // Where the step's file writes (log lines, the rotation interval) are posted: they run
    // once the output threads have let go of their locks. Without one they run at once.
    void setWriteDispatcher(Dispatcher* writes) { writes_ = writes; }

    // Every device back to silence with nothing queued, cue-out 0, one device, engine not
    // stopped and no run-out, no timed entry waited for; the status shows nothing. Called
    // when the player is switched on and off.
    void engineReset();

    // The exact-time watch (timer 7): cuts the output when the head entry's moment has
    // come, or arms the timer 700 ms before it. `control` must outlive the armed timer.
    // The outputs do not take a timed head before its moment (they read seconds ahead, so
    // it would start early), nor after it until the cut (at most kCutWaitSeconds); the
    // outputs the cut opens again take it at once. A head that the outputs took before the
    // cut came is not cut for.
    void checkExactTime(EngineControl& control);
    // The Skip command: the item playing is cut off; with the player stopped and no output
    // playing the head entry is removed instead.
    void skipCurrent(EngineControl& control);

    // Milliseconds left of the item playing, read under the engine lock (the scheduler).
    int32_t remainingMs() const;
    // What is queued plus what is left of the item playing (never negative), read together
    // so that a step between them cannot count an item twice or not at all.
    int64_t aheadMs() const;

    EngineFlags& flags() { return flags_; }
    const EngineFlags& flags() const { return flags_; }
    // Number of devices in use, raised by each device mix made after engineReset.
    int deviceCount() const { return mixes_.deviceCount(); }
    // Cue-out of the item started last, in frames at 44100 Hz.
    int64_t cueOutFrames() const { return mixes_.cueOutFrames(); }

    DeviceMixes& mixes() { return mixes_; }
    Playlist& playlist() { return playlist_; }
    StatusDisplay& status() { return status_; }
    const std::string& settingsFile() const { return settingsFile_; }

private:
    // What one step takes and opens, from its beginning to its end. The step takes the next
    // entry of the playlist (the head, or, while the head is timed for later, the first
    // entry due now) and starts it on every device.
    struct Step {
        Moment at = 0;
        bool taken = false;
        PlaylistEntry entry;
        std::array<bool, kMaxDevices> devices{}; // which devices have a mix
        std::array<SourceRef, kMaxDevices> streams;
        std::optional<int64_t> cueOutFrames;
        bool cut = false; // an exact-time cut: the item begins alone
    };

    // MixStepper.
    int64_t lookAhead() override;
    std::optional<int64_t> mayStep() override;
    bool wantsSupply() override;
    void awaitSupply() override;
    std::optional<int64_t> timedCutFrame(int device) override;
    void beginCutStep() override;
    void beginStep() override;
    void prepareStep() override;
    void finishStep() override;

    // Begins a step that takes the first entry due at `at`, its lines stamped with `at`.
    void takeDueAt(Moment at);
    // Whether the timed head makes the programme wait for the cut; notes it.
    bool timedHeadWaits(Moment now);
    // Cue-in frames of the entry the step would take now, if any.
    std::optional<int64_t> dueCueInFrames(Moment now) const;
    bool wantsSupplyNow() const;
    // Mix lock held: whether a timed head the step has not taken is due to be cut for;
    // if so no step is taken until the outputs are reset.
    bool claimCut();

    // The step's parts, engine lock held.
    void runCommand(std::string_view text);
    void startTemporary(const PlaylistEntry& entry);
    void startFile(const PlaylistEntry& entry);
    void reportUnplayable(const std::string& path, const std::string& record,
                          const std::string& name);
    void runScript(const std::string& record);
    // A file write of the step, done once the output threads have let go of their locks.
    void afterStep(std::function<void()> write);
    // A log line, stamped with the moment of the step.
    void log(std::string_view logName, std::string text);

    Playlist& playlist_;
    StatusDisplay& status_;
    LogWriter& logs_;
    const Clock& clock_;
    std::string settingsFile_;
    std::atomic<ScriptPluginRunner*> plugins_{nullptr};
    std::atomic<ScreenFlash*> flash_{nullptr};
    std::atomic<PlaylistSupply*> supply_{nullptr};
    std::atomic<FailedItems*> failed_{nullptr};
    std::atomic<PlayObserver*> observer_{nullptr};
    Dispatcher* writes_ = nullptr;

    mutable std::mutex engineLock_;
    EngineFlags flags_;
    DeviceMixes mixes_;

    // Mix lock.
    Moment heldPlayAt_ = 0;              // the moment of the timed head seen waiting, or 0
    bool cutPending_ = false;            // the exact-time cut has been decided
    bool stoppedDry_ = false;            // the engine stopped because the playlist ran dry
    uint64_t suppliedAt_ = ~uint64_t(0); // playlist change the scheduler was last waited for
    std::array<const OutputClock*, kMaxDevices> clocks_{};
    // The step under way: begun with the mix lock, prepared under the engine lock while
    // no other device may lead, finished with the mix lock.
    Step step_;
};

} // namespace kav
