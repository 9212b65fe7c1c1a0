#pragma once
// The player without its window: the player states (on, off, suspended), the outputs of
// the zone pairs, the command line and remote commands, the volumes and fades, the timers
// 3, 5, 6, 7 and 8, the daily check, and the start and end of the program. It owns the
// instance's PlayerContext (logs, status, playlist, engine, scheduler) and the eight
// output players, so tests and the simulator build one of their own. A ControllerView
// shows what it asks and tells. Everything runs on the dispatcher's thread.
#include "audio/WaveOutPlayer.h"
#include "control/CommandTarget.h"
#include "control/ControllerView.h"
#include "control/Handover.h"
#include "control/VolumeControl.h"
#include "core/Clock.h"
#include "core/Dispatcher.h"
#include "core/InstancePaths.h"
#include "core/Registry.h"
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
// The daily check runs when the time of day first reaches 04:00.
inline constexpr int32_t kDailyCheckSeconds = 4 * 3600;
inline constexpr int kOutputPlayers = 8;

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
    // A back end for single output players (the simulator's render taps); null entries
    // use the shared one.
    std::array<platform::PcmDeviceBackend*, kOutputPlayers> playerBackends{};
};

class PlayerController final : public CommandTarget, public EngineControl, private PlayerEvents {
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
    bool ended() const { return ended_; }
    void setPackFileLoader(PackFileLoader* loader) { loader_ = loader; }

    // CommandTarget: the own command line and hand-overs (switches in any case), and the
    // remote commands 0 to 15.
    int32_t onCommandLine(const std::vector<std::string>& argv) override;
    int32_t onHandover(const std::vector<std::string>& argv) override;
    int32_t onRemoteCommand(int code, const std::optional<std::string>& name) override;

    // Player operations.
    void startPlayer();
    void stopPlayer(); // asks the password for "Stop Player"
    void skipCurrent();
    void turnOutputsOn();
    void turnOutputsOff() override;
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
    // Loads a file named on the command line by what its name holds: ".kav", ".ann", ".bpl".
    // What went wrong, if anything, is also written to the System Log.
    std::optional<FileProblem> loadFile(std::string_view path);
    // Chooses player instance `name` ("-x"): listed and given its folders when new. The
    // instance already selected changes nothing, unless `again` (a hand-over names it):
    // then it starts again as a newly chosen one does ("KAV Ambiora Run", the player
    // state from `autostart`).
    void selectInstance(std::string_view name, bool again = false);

    void showMainWindow();
    void hideMainWindow() { view_.hideWindow(); }
    // Exit: the password for "Exit KAV", then with `ask` and the player on the question
    // whether to go on playing in the background.
    void exitProgram(bool ask);
    // The close box: false when the window only hides.
    bool queryClose();
    // Ends the program now: shutdown(), then the end handler.
    void endProgram();

    // EngineControl and the password lock.
    Dispatcher& dispatcher() override { return dispatcher_; }
    bool outputsPlaying() const override;
    bool askPassword(std::string_view action) override;
    bool askPassword(uint32_t mask);
    // Stores the protected form of a new lock password (empty removes it).
    bool setPassword(std::string_view password);

    // State.
    bool playerStopped() const;
    bool playerOn() const { return playerOn_; }
    bool suspended() const { return suspended_; }
    bool serviceMode() const { return setup_.serviceMode; }
    const InstancePaths& paths() const { return paths_; }
    const std::string& settingsFile() const { return paths_.settingsFile; }
    const Clock& clock() const { return clock_; }
    ControllerView& view() { return view_; }
    PlayerContext& context() { return *context_; }
    Playlist& playlist() { return context_->playlist(); }
    PlaybackEngine& engine() { return context_->engine(); }
    WaveOutPlayer& player(int index) { return *players_[size_t(index)]; }
    const VolumeControl& volumes() const { return volume_; }
    // Present in the stepped-scheduler setup only.
    SteppedScheduler* steppedScheduler() { return stepped_.get(); }
    // Manual drive: every open player takes back finished blocks and fills free ones.
    void pump();
    // Number of zone pairs in use: (zones + 1) / 2.
    int zonePairs() const;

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
    void dailyCheck();
    void armVolumeTimer(int64_t delayMs);
    void wakeScheduler();
    void notice(const std::string& text);
    void systemLog(std::string_view text);
    int32_t soundDevice(int pair) const;
    VolumeControl::Outputs volumeOutputs() const;
    int32_t remoteCommand(int code, const std::optional<std::string>& name);
    int32_t runCommandLine(const std::vector<std::string>& argv, bool handedOver);
    // A task that runs only while this controller lives.
    Dispatcher::Task guarded(void (PlayerController::*method)());

    ControllerSetup setup_;
    const Clock& clock_;
    Dispatcher& dispatcher_;
    platform::PcmDeviceBackend& backend_;
    ControllerView& view_;
    platform::SystemRestart* restart_;
    PackFileLoader* loader_ = nullptr;
    RegistryBranch playerList_;
    VolumeControl volume_;
    InstancePaths paths_;
    std::unique_ptr<PlayerContext> context_;
    std::unique_ptr<SteppedScheduler> stepped_;
    // After the context: the players go first, their chains read its engine.
    std::array<std::unique_ptr<WaveOutPlayer>, kOutputPlayers> players_;
    std::shared_ptr<PlayerController*> alive_;
    std::function<void()> onEnd_;
    bool started_ = false;
    bool ended_ = false;
    bool playerOn_ = false;
    bool suspended_ = false;
    bool bannerDue_ = true;
    int32_t lastDailySeconds_ = 0;
    std::string lastNotice_;
};

} // namespace kav
