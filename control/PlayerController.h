#pragma once
// The player without its window: the player states (on, off, suspended), the outputs of
// the zone pairs, the volumes and fades, the timers 3, 5, 6, 7 and 8, and the start and end
// of the program. Its sections have files of their own: the command line and hand-over
// (CommandLine), the remote commands (RemoteCommands), the daily check (DailyCheck) and
// the choice of instance (InstanceSwitch). It owns the instance's PlayerContext (logs,
// status, playlist, engine, scheduler) and the eight output players, so tests and the
// simulator build one of their own. A ControllerView shows what it asks and tells; a
// window reads it through PlayerReadout. Everything runs on the dispatcher's thread.
#include "audio/WaveOutPlayer.h"
#include "control/CommandLine.h"
#include "control/CommandTarget.h"
#include "control/ControllerView.h"
#include "control/DailyCheck.h"
#include "control/ExternalTriggers.h"
#include "control/InstanceSwitch.h"
#include "control/InternetUpdate.h"
#include "control/PlayerReadout.h"
#include "control/VersionCheck.h"
#include "control/OutputWatch.h"
#include "control/ProofOfPlay.h"
#include "control/VolumeControl.h"
#include "core/Clock.h"
#include "core/Dispatcher.h"
#include "core/InstancePaths.h"
#include "platform/PcmDeviceBackend.h"
#include "playback/EngineControl.h"
#include "playback/PlayerContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class PackFileLoader;
class ServiceHealth;
class ScreenFlash;
class SteppedScheduler;
namespace platform {
class SystemRestart;
}

// Timers of the controller's dispatcher besides kFadeTimer (3) and kExactTimeTimer (7).
inline constexpr int kOutputsRetryTimer = 5;
inline constexpr int kVolumeTimer = 6;
inline constexpr int kExternalFadeTimer = 8;
inline constexpr int64_t kVolumeTimerMs = 300'000;
inline constexpr int64_t kOutputsRetryMs = 100;
// How long the end of an instance waits for its scheduler thread.
inline constexpr int64_t kSchedulerStopMs = 5000;
inline constexpr int kOutputPlayers = 8;
// How long the end of the program waits for an Internet update.
inline constexpr int64_t kUpdateStopMs = 7000;
inline constexpr int kPlayHistoryTimer = 10;
inline constexpr int64_t kPlayHistoryMs = 1000;

struct ControllerSetup {
    // The data root: the default player's data folder and the parent of every extra one.
    std::string dataRoot;
    // The registry branch file holding the list of extra players; empty:
    // playerListBranch(dataRoot).
    std::string playerListFile;
    // The instance chosen when the program started ("" for the default player).
    std::string instanceName;
    bool serviceMode = false;
    // Also make the instance the process's own InstancePaths record (the real player).
    bool publishInstance = false;
    // The output players on their own threads, or pumped by the owner (pump()).
    WaveOutPlayer::Drive drive = WaveOutPlayer::Drive::threads;
    // The scheduler on its own thread, or stepped by the owner (steppedScheduler()).
    bool steppedScheduler = false;
    // Scripts of announcements may start programs (not in the simulator).
    bool runPlugins = true;
    // A back end for single output players (the simulator's render taps); null entries
    // use the shared one.
    std::array<platform::PcmDeviceBackend*, kOutputPlayers> playerBackends{};
    // Where each instance's engine shows announcement scripts; null: nowhere.
    ScreenFlash* screenFlash = nullptr;
    // Internet updates run on the controller's thread at once (the simulator), not on
    // the update job.
    bool foregroundUpdates = false;
    // Told of the start and, while the engine advances, kept alive; null: nobody.
    ServiceHealth* serviceHealth = nullptr;
};

class PlayerController final : public CommandTarget,
                               public EngineControl,
                               public PlayerReadout,
                               private PlayerEvents {
public:
    PlayerController(ControllerSetup setup, const Clock& clock, Dispatcher& dispatcher,
                     platform::PcmDeviceBackend& backend, ControllerView& view,
                     platform::SystemRestart* restart = nullptr);
    ~PlayerController() override;
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // What creating the main window does: the data folders, the instance, the scheduler,
    // the player state from `autostart`, the loop state, "KAV Ambiora Run", timer 6.
    void start();
    // The end sequence: player stopped, scheduler and outputs stopped, "KAV Ambiora Exit".
    // Safe to call more than once.
    void shutdown();
    // Called once the program has ended (after shutdown()): the owner ends its loop.
    void setEndHandler(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
    // Between start() and the end sequence the player takes commands.
    bool started() const { return started_; }
    bool ended() const { return ended_; }
    void setPackFileLoader(PackFileLoader* loader) { loader_ = loader; }
    PackFileLoader* packFileLoader() const { return loader_; }

    // CommandTarget: the own command line and hand-overs (CommandLine), and the remote
    // commands 0 to 15 (runRemoteCommand).
    int32_t onCommandLine(const std::vector<std::string>& argv) override;
    int32_t onHandover(const std::vector<std::string>& argv) override;
    int32_t onRemoteCommand(int code, const std::optional<std::string>& name) override;
    // PlayerStatus.h text, gathered by collectPlayerStatus.
    std::string onStatusRequest() override;

    // Player operations.
    void startPlayer();
    void stopPlayer(); // asks the password for "Stop Player"
    void skipCurrent();
    void turnOutputsOn();
    void turnOutputsOff() override;
    // The daily player restart: the outputs close (the items playing are cut by it in the
    // play history) and open again.
    void restartOutputsDaily();
    // Before a library change: stops the player and marks it suspended.
    void suspendPlayer();
    // After it: starts the player again when it was suspended.
    void resumePlayer();
    void showPlayerState();
    // Plays the announcement record at once, cutting what plays; a player that was stopped
    // stops again after it.
    void playNow(std::string_view record);
    // The exact-time watch (timer 7): at the head entry's moment the outputs are cut, and
    // they open again with it.
    void checkExactTime();
    void evaluateExternalFade();
    void micPageOn() { volume_.micPageOn(); }
    void micPageOff() { volume_.micPageOff(); }
    void applyVolumes() { volume_.applyVolumes(); }
    // Chooses player instance `name` ("-x", InstanceSwitch): listed and given its folders
    // when new. The instance already selected changes nothing, unless `again` (a hand-over
    // names it): then it starts again as a newly chosen one does ("KAV Ambiora Run", the
    // player state from `autostart`).
    void selectInstance(std::string_view name, bool again = false);

    void showMainWindow();
    void hideMainWindow() { view_.hideWindow(); }
    // The library or the playlist changed: the scheduler plans again.
    void wakeScheduler();
    // Exit: the password for "Exit KAV", then with `ask` and the player on the question
    // whether to go on playing in the background.
    void exitProgram(bool ask);
    // The close box: false when the window only hides.
    bool queryClose();
    // Ends the program now: shutdown(), then the end handler.
    void endProgram();
    // Ends the program once the task running now is done (a remote command's sender gets
    // its answer first).
    void endProgramLater();

    // EngineControl and the password lock.
    Dispatcher& dispatcher() override { return dispatcher_; }
    bool outputsPlaying() const override;
    bool askPassword(std::string_view action) override;
    bool askPassword(uint32_t mask);
    // Stores the protected form of a new lock password (empty removes it).
    bool setPassword(std::string_view password);

    // PlayerReadout: what a window reads.
    bool playerStopped() const override;
    bool playerOn() const override { return playerOn_; }
    bool suspended() const override { return suspended_; }
    StatusDisplay::Snapshot statusSnapshot() const override;
    std::vector<PlaylistEntry> playlistSnapshot() const override;
    const std::string& instanceName() const override { return paths_.instanceName; }
    const InstancePaths& paths() const override { return paths_; }

    // State, and the parts the sections and tests work on.
    bool serviceMode() const { return setup_.serviceMode; }
    // The default player's data folder, the parent of every extra one.
    const std::string& dataRoot() const { return setup_.dataRoot; }
    const std::string& settingsFile() const { return paths_.settingsFile; }
    const Clock& clock() const { return clock_; }
    // The sound devices the players and the preview and recording dialogs use.
    platform::PcmDeviceBackend& backend() { return backend_; }
    ControllerView& view() { return view_; }
    PlayerContext& context() { return *context_; }
    Playlist& playlist() { return context_->playlist(); }
    PlaybackEngine& engine() { return context_->engine(); }
    // The output player of zone pair `index` (0 to 7).
    WaveOutPlayer& output(int index) { return *players_[size_t(index)]; }
    const VolumeControl& volumes() const { return volume_; }
    // The remote folder, the hardware controls and the script plug-ins.
    ExternalTriggers& triggers() { return triggers_; }
    // Present in the stepped-scheduler setup only.
    SteppedScheduler* steppedScheduler() { return stepped_.get(); }
    // One System Log line of the instance.
    void systemLog(std::string_view text);
    // Automatic and requested Internet updates.
    InternetUpdate& internetUpdate() { return update_; }
    // The software version check ("Check for Software Version Update...": not quiet).
    bool checkForUpdate(bool quiet);
    VersionCheck& versionCheck() { return versionCheck_; }
    // Manual drive: every open player takes back finished blocks and fills free ones.
    void pump();
    // Number of zone pairs in use: (zones + 1) / 2.
    int zonePairs() const;
    // The watch over the outputs of the zone pairs.
    const OutputWatch& outputWatch() const { return watch_; }
    // Device index + 1 that zone pair `pair` plays on.
    int32_t outputDevice(int pair) const { return soundDevice(pair); }
    // Closes the output of one zone pair and opens it again where the others play; false
    // when it did not open. The other outputs are not touched.
    bool reopenOutput(int pair);
    void closeOutput(int pair);

private:
    // The first output player that is open, or -1.
    int firstOpenOutput() const;
    // PlayerEvents of the output players.
    void onPlay(intptr_t user) override;
    void onStop(intptr_t user) override;
    void onLevels(intptr_t user, std::span<const int8_t> levels) override;

    void prepareDataRoot();
    void stopAllOutputs();
    bool openInstance(std::string_view name);
    void closeInstance();
    void onPlaylistChanged();
    void onVolumeTimer();
    void armVolumeTimer(int64_t delayMs);
    void notice(const std::string& text);
    int32_t soundDevice(int pair) const;
    VersionCheck::Where versionWhere() const;
    VolumeControl::Outputs volumeOutputs() const;
    OutputWatch::Hooks watchHooks();
    ProofOfPlay::Hooks proofHooks();
    void onPlayHistoryTimer();
    // One line for a service manager: what plays, or the player state.
    std::string serviceStatus() const;
    // Runs `work` with the outputs' stop counted as `end` (and `reason`) in the play
    // history.
    void endingAs(std::string_view end, const std::function<void()>& work,
                  std::string_view reason = {});
    // A task that runs only while this controller lives.
    Dispatcher::Task guarded(void (PlayerController::*method)());

    ControllerSetup setup_;
    const Clock& clock_;
    Dispatcher& dispatcher_;
    platform::PcmDeviceBackend& backend_;
    ControllerView& view_;
    PackFileLoader* loader_ = nullptr;
    InstanceSwitch instances_;
    CommandLine commandLine_{*this};
    DailyCheck dailyCheck_;
    VolumeControl volume_;
    InstancePaths paths_;
    std::unique_ptr<PlayerContext> context_;
    std::unique_ptr<SteppedScheduler> stepped_;
    // After the context: the players go first, their chains read its engine.
    std::array<std::unique_ptr<WaveOutPlayer>, kOutputPlayers> players_;
    // After the context and the players, whose engine and logs it uses.
    ExternalTriggers triggers_{*this};
    OutputWatch watch_;
    ProofOfPlay proof_;
    // How items playing end when the outputs stop now.
    std::string_view outputsEnd_ = "stopped";
    std::string_view outputsEndReason_;
    // The output being reopened by the watch: its stop is not the player's.
    int reopening_ = -1;
    std::shared_ptr<PlayerController*> alive_;
    std::function<void()> onEnd_;
    bool started_ = false;
    bool ended_ = false;
    bool playerOn_ = false;
    bool suspended_ = false;
    std::string lastNotice_;
    VersionCheck versionCheck_{clock_, dispatcher_, view_, setup_.foregroundUpdates};
    // Last, so that a run ends before anything it uses goes.
    InternetUpdate update_{*this, setup_.foregroundUpdates};
};

} // namespace kav
