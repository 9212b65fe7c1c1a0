/*
 * Previews one item through a player and a waveform that each read from a source of their own.
 * Every start of play opens the item afresh and seeks to the wanted place; the player's position
 * events write position_ back, and the next start continues from there. rate_ converts between
 * milliseconds and frames and is renewed whenever the item opens. Winding is ordinary play through
 * a tempo filter, marked by scanning_, and has to be ended or cleared before normal play goes on.
 */
#include "create/PlayControl.h"

#include "audio/TimeText.h"
#include "audio/output/DeviceVolumes.h"
#include "audio/resample/TempoFilter.h"

#include <algorithm>
#include <cmath>

namespace kav {

PlayControl::PlayControl(platform::PcmDeviceBackend& backend, Dispatcher& dispatcher,
                         PreviewItem item, WaveView& wave, WaveOutPlayer::Drive drive)
    : backend_(backend), dispatcher_(dispatcher), item_(std::move(item)), wave_(wave),
      player_(backend, dispatcher, drive) {
    player_.setEvents(this, 0);
}

PlayControl::~PlayControl() {
    close();
}

std::string PlayControl::positionText(int64_t ms) {
    return timeText(ms, TimeTextForm::hundredths);
}

int PlayControl::positionPercent(int64_t ms, int64_t lengthMs) {
    if (lengthMs <= 0) return 0;
    return int(std::lround(double(ms) / double(lengthMs) * 100.0));
}

int64_t PlayControl::toFrames(int64_t ms) const {
    return msToFrames(ms, rate_);
}

void PlayControl::open(const PreviewSettings& settings, bool play) {
    setVolume(settings.volume);
    setDevice(settings.device);
    // Set before reloadItem(), which shows position_.
    position_ = 0;
    reloadItem();
    if (play) playPause();
}

void PlayControl::close() {
    dispatcher_.killTimer(kCloseTimer);
    scanning_ = false;
    // The player has no event receiver while it stops, so that onStop does not start the close
    // timer just killed. The receiver is put back afterwards so that the control can be opened
    // again.
    player_.setEvents(nullptr, 0);
    player_.stop();
    player_.setEvents(this, 0);
    wave_.detach();
}

void PlayControl::reloadItem() {
    SourceRef waveSource = item_.open ? item_.open() : silence();
    // Length and rate are read before the source is moved into the waveform; on failure the length
    // becomes 0 and the old rate stays.
    item_.lengthMs = waveSource->ok() ? framesToMs(waveSource->length(), waveSource->sampleRate()) : 0;
    if (waveSource->ok()) {
        rate_ = waveSource->sampleRate();
        wave_.setItemLength(waveSource->length());
        wave_.attach(std::move(waveSource));
    } else {
        wave_.setItemLength(0);
        wave_.detach();
    }
    showPosition(position_);
}

void PlayControl::showForeignPosition(int64_t ms) {
    // Also moves the place where the next play starts; the waveform's view and marker stay put.
    position_ = ms;
    view_->showPosition(ms);
}

void PlayControl::setDevice(int index) {
    device_ = std::max(0, index);
    player_.setDevice(device_);
}

void PlayControl::setVolume(Db db) {
    volume_ = db;
    WaveOutPlayer* players[1] = {&player_};
    setDeviceVolumes(players, backend_, db, 0);
}

bool PlayControl::playing() const {
    return player_.isOpen() && !(player_.state() & (WaveOutPlayer::kPaused | WaveOutPlayer::kScrub));
}

// The scrub state counts as paused too. With a closed player both this and playing() are false.
bool PlayControl::paused() const {
    return player_.isOpen() && (player_.state() & (WaveOutPlayer::kPaused | WaveOutPlayer::kScrub));
}

bool PlayControl::playFrom(int64_t ms, bool startPaused) {
    // A countdown left from an earlier end must not run on into this play.
    dispatcher_.killTimer(kCloseTimer);
    SourceRef source = item_.open ? item_.open() : silence();
    if (!source->ok()) return false;
    // Has to come before toFrames(): one second is 48000 frames at 48 kHz, but 44100 with the
    // initial rate.
    rate_ = source->sampleRate();
    source->seek(toFrames(std::max<int64_t>(0, ms)));
    const bool ok = player_.play(std::move(source), startPaused);
    view_->refreshButtons();
    return ok;
}

void PlayControl::playPause() {
    // Ending the winding starts the item again at the reached place, so the player must be
    // examined after it, not before.
    if (scanning_) endScan();
    if (!player_.isOpen()) {
        playFrom(position_, false);
    } else if (paused()) {
        player_.resume();
    } else {
        // A pause holds the device where it is: the item opens again paused at the place.
        playFrom(position_, true);
    }
    view_->refreshButtons();
}

void PlayControl::scrub() {
    if (scanning_) endScan();
    if (!player_.isOpen()) playFrom(position_, false);
    else player_.resume();
    view_->refreshButtons();
}

void PlayControl::stop() {
    // Cleared directly, because endScan() would start the item again.
    scanning_ = false;
    player_.stop();
    view_->refreshButtons();
}

void PlayControl::moveTo(int64_t ms) {
    position_ = ms;
    // While winding, the player runs the tempo filter's output and is not sought; just position_
    // and the display move.
    if (player_.isOpen() && !scanning_) player_.seek(toFrames(ms));
    showPosition(ms);
}

void PlayControl::goToStart() {
    moveTo(0);
}

void PlayControl::goToEnd() {
    // The last one and a half seconds: a seek while playing (or paused), else only the
    // position moves.
    moveTo(std::max<int64_t>(0, item_.lengthMs - 1500));
}

void PlayControl::startButton() {
    // From 1 s on, the first press returns to the start, and a second one soon after can leave for
    // the previous item.
    if (item_.hasPrevious && position_ < 1000) view_->leave(kPlayPrevious);
    else goToStart();
}

void PlayControl::endButton() {
    if (item_.hasNext) view_->leave(kPlayNext);
    else goToEnd();
}

void PlayControl::previousItem() {
    if (item_.hasPrevious) view_->leave(kPlayPrevious);
}

void PlayControl::nextItem() {
    if (item_.hasNext) view_->leave(kPlayNext);
}

void PlayControl::playEnd() {
    if (scanning_) endScan();
    // An item shorter than three seconds plays from its start.
    position_ = std::max<int64_t>(0, item_.lengthMs - 3000);
    playFrom(position_, false);
}

void PlayControl::startScan(int direction) {
    if (scanning_) endScan();
    // Remembered for endScan(), which goes on playing or paused accordingly; the player itself is
    // about to be given the winding source.
    scanWasPlaying_ = playing();
    position_ = std::max<int64_t>(0, position_);
    SourceRef source = item_.open ? item_.open() : silence();
    if (!source->ok()) return;
    rate_ = source->sampleRate();
    source->seek(toFrames(position_));
    const bool back = direction < 0;
    // Winding out of play starts faster and ends faster (1.5 to 7.0 forwards) than out of a pause
    // or stop (0.1 to 3.0). Negative speeds run backwards.
    const double from = back ? (scanWasPlaying_ ? -0.5 : -0.1) : (scanWasPlaying_ ? 1.5 : 0.1);
    const double to = back ? (scanWasPlaying_ ? -7.0 : -3.0) : (scanWasPlaying_ ? 7.0 : 3.0);
    // Set before play(), so that a stop reported during the changeover does not start the close
    // timer.
    scanning_ = true;
    player_.play(makeTempo(std::move(source), int32_t(kScanRampMs), from, to));
    view_->refreshButtons();
}

void PlayControl::endScan() {
    if (!scanning_) return;
    scanning_ = false;
    // Winding can run past either end: -200 ms becomes 0, and a place beyond the item becomes its
    // length.
    const int64_t at = std::clamp<int64_t>(position_, 0, std::max<int64_t>(0, item_.lengthMs));
    position_ = at;
    playFrom(at, !scanWasPlaying_);
    showPosition(at);
}

void PlayControl::scroll(Scroll action, int thumb) {
    switch (action) {
    case Scroll::lineLeft:
    case Scroll::pageLeft: moveTo(std::max<int64_t>(0, position_ - 2000)); break;
    case Scroll::lineRight:
    case Scroll::pageRight: moveTo(position_ + 2000); break;
    // The thumb is a percentage: 50 in an item of 8000 ms moves to 4000 ms.
    case Scroll::thumb: moveTo(int64_t(double(thumb) * 0.01 * double(item_.lengthMs))); break;
    case Scroll::top: goToStart(); break;
    case Scroll::bottom: goToEnd(); break;
    }
}

void PlayControl::clickWave(int64_t frame) {
    moveTo(framesToMs(frame, rate_));
}

void PlayControl::showPosition(int64_t ms) {
    const int64_t p = toFrames(ms);
    // Two seconds are shown, starting one second before the position. At 44100 Hz, 5000 ms is
    // frame 220500, so the view starts at 176400 and spans 88200 frames. In the first second it
    // stays at 0.
    wave_.requestView(std::max<int64_t>(0, p - rate_), 2 * int64_t(rate_));
    wave_.setMarker(p, playing() ? toFrames(25) : 0);
    view_->showPosition(ms);
}

void PlayControl::onPlay(intptr_t) {
    view_->refreshButtons();
}

void PlayControl::onPause(intptr_t) {
    view_->refreshButtons();
}

void PlayControl::onScrub(intptr_t) {
    view_->refreshButtons();
}

void PlayControl::onStop(intptr_t) {
    const int8_t silent[2] = {-127, -127};
    view_->showLevels(silent);
    view_->refreshButtons();
    if (item_.closeWhenPlayed && !scanning_)
        dispatcher_.startTimer(kCloseTimer, kClosePlayedMs, [this] {
            // Checked again when the timer fires, so an item started in the meantime keeps the
            // dialog open.
            if (!player_.isOpen()) view_->leave(kPlayClosed);
        });
}

void PlayControl::onPosition(intptr_t, int64_t ms) {
    position_ = ms;
    showPosition(ms);
}

// Passed straight on; nothing is kept, so onStop sends its own silent levels to clear the display.
void PlayControl::onLevels(intptr_t, std::span<const int8_t> levels) {
    view_->showLevels(levels);
}

} // namespace kav
