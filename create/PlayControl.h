#pragma once
// The Play Control dialog without its window: previews one item on a chosen device with
// play and pause, stop, start and end, winding at rising speed through a TempoFilter,
// the position bar, clicks into the waveform, the volume, and leaving for the previous or
// next item. The window is a PlayControlView; everything here runs on its thread.
#include "audio/WaveOutPlayer.h"
#include "core/Db.h"
#include "core/Dispatcher.h"
#include "create/CreateSettings.h"
#include "create/PreviewItem.h"
#include "create/WaveView.h"

#include <span>
#include <string>

namespace kav {

class PlayControlView {
public:
    virtual ~PlayControlView() = default;
    virtual void showPosition(int64_t ms) { (void)ms; }
    virtual void showLevels(std::span<const int8_t> levels) { (void)levels; }
    // Play, pause or stop changed.
    virtual void refreshButtons() {}
    // The dialog ends with 1 (closed), 2 (previous item) or 3 (next item).
    virtual void leave(int result) { (void)result; }
};

// The dialog's results.
enum PlayControlResult : int { kPlayClosed = 1, kPlayPrevious = 2, kPlayNext = 3 };

class PlayControl final : private PlayerEvents {
public:
    static constexpr int64_t kScanRampMs = 8000;
    static constexpr int64_t kClosePlayedMs = 1200;
    static constexpr int kCloseTimer = 7301;

    enum class Scroll { lineLeft, lineRight, pageLeft, pageRight, thumb, top, bottom };

    PlayControl(platform::PcmDeviceBackend& backend, Dispatcher& dispatcher, PreviewItem item,
                WaveView& wave, WaveOutPlayer::Drive drive = WaveOutPlayer::Drive::threads);
    ~PlayControl() override;
    PlayControl(const PlayControl&) = delete;
    PlayControl& operator=(const PlayControl&) = delete;

    void setView(PlayControlView* view) { view_ = view ? view : &none_; }

    // Device and volume from the stored values, position 0, the waveform attached; plays
    // at once when `play`.
    void open(const PreviewSettings& settings, bool play = true);
    // What closing stores.
    PreviewSettings settings() const { return {device_, volume_}; }
    // Closes the player and the waveform.
    void close();
    // After the item's audio changed (a recording): its length again, the waveform
    // attached to it anew.
    void reloadItem();
    // Stops the waveform's reading of the item until reloadItem().
    void detachWave() { wave_.detach(); }
    // Shows a position that is not the player's (the recorder's).
    void showForeignPosition(int64_t ms);

    // Combo index: 0 the default device, k the device k - 1; takes effect at the next play.
    void setDevice(int index);
    int device() const { return device_; }
    void setVolume(Db db);
    Db volume() const { return volume_; }

    void playPause();
    void scrub();
    void stop();
    void goToStart();
    void goToEnd();
    // Button 114: the previous item when offered and below 1 s, else goToStart().
    void startButton();
    // Button 117: the next item when offered, else goToEnd().
    void endButton();
    void previousItem();
    void nextItem();
    // Alt+F9: the last three seconds.
    void playEnd();
    // direction < 0 winds backwards.
    void startScan(int direction);
    void endScan();
    void scroll(Scroll action, int thumb = 0);
    void clickWave(int64_t frame);
    // While playing: seek there; otherwise the position moves there.
    void moveTo(int64_t ms);

    bool playing() const;
    bool paused() const;
    bool stopped() const { return !player_.isOpen(); }
    bool scanning() const { return scanning_; }
    int64_t position() const { return position_; }
    int64_t lengthMs() const { return item_.lengthMs; }
    const PreviewItem& item() const { return item_; }
    PreviewItem& item() { return item_; }
    WaveOutPlayer& player() { return player_; }

    // "h:mm:ss.hh", "-" before negative ones.
    static std::string positionText(int64_t ms);
    // Position ÷ length × 100, rounded; 0 for an empty item.
    static int positionPercent(int64_t ms, int64_t lengthMs);

private:
    void onPlay(intptr_t) override;
    void onStop(intptr_t) override;
    void onPause(intptr_t) override;
    void onScrub(intptr_t) override;
    void onPosition(intptr_t, int64_t ms) override;
    void onLevels(intptr_t, std::span<const int8_t> levels) override;

    // Opens the item at `ms` and plays it (paused when asked).
    bool playFrom(int64_t ms, bool startPaused);
    void showPosition(int64_t ms);
    int64_t toFrames(int64_t ms) const;

    platform::PcmDeviceBackend& backend_;
    Dispatcher& dispatcher_;
    PreviewItem item_;
    WaveView& wave_;
    WaveOutPlayer player_;
    PlayControlView none_;
    PlayControlView* view_ = &none_;
    int device_ = 0;
    Db volume_ = 0;
    int64_t position_ = 0;
    int32_t rate_ = 44100;
    bool scanning_ = false;
    bool scanWasPlaying_ = false;
};

} // namespace kav
