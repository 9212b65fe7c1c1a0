/*
 * Turns the dialog's buttons and settings into calls on a recorder and a player that share one
 * item. A take runs through startAt, which stops both, detaches the picture, opens the item's sink
 * and hands it to the recorder. The recorder's events come back here and move the shown position,
 * the levels and, at the end, the item's length. The recorder, player and item are held by
 * reference and must outlive this object.
 */
#include "create/RecordControl.h"

namespace kav {

RecordControl::RecordControl(Recorder& recorder, PlayControl& play, RecordItem& item,
                             RecorderSettings settings)
    : recorder_(recorder), play_(play), item_(item), settings_(settings) {
    recorder_.setEvents(this);
}

RecordControl::~RecordControl() {
    // Stopped while this object still receives events, so that onStopped can reload the item and
    // set its length.
    recorder_.stopRecording();
    recorder_.setEvents(nullptr);
}

void RecordControl::setView(RecordControlView* view) {
    view_ = view ? view : &none_;
    play_.setView(view_);
}

void RecordControl::setInput(int deviceSetting, int line) {
    settings_.device = deviceSetting;
    settings_.channel = line;
    recorder_.setInput(deviceSetting, line);
    if (line >= 0) recorder_.selectInput(settings_.volume);
}

void RecordControl::setLevel(Db db) {
    settings_.volume = db;
    // selectInput works on the device and line stored in the recorder, so they are passed on
    // first.
    recorder_.setInput(settings_.device, settings_.channel);
    recorder_.selectInput(db);
}

void RecordControl::setOptions(const RecorderSettings& o) {
    settings_.autostart = o.autostart;
    settings_.autotrim = o.autotrim;
    settings_.vor = o.vor;
    settings_.threshold = o.threshold;
}

bool RecordControl::startAt(int64_t ms) {
    play_.stop();
    // A running take ends here through onStopped, which reloads the item; detaching the wave has
    // to come after that.
    recorder_.stopRecording();
    // The picture reads the file that is about to be written.
    play_.detachWave();
    recorder_.setInput(settings_.device, settings_.channel);
    recorder_.selectInput(settings_.volume);
    SinkRef sink = item_.openSink(ms);
    const int64_t limit = settings_.vor ? kVoiceSilenceMs : kNoSilenceLimitMs;
    // Without autotrim the threshold is the level of pure silence, which every buffer reaches, so
    // recording begins with the first one.
    const Db threshold = settings_.autotrim ? settings_.threshold : kDbSilence;
    if (!recorder_.startRecording(std::move(sink), 0, threshold, limit)) {
        // A failed start sends no onStopped, so the item is reloaded here.
        play_.reloadItem();
        view_->recorderChanged();
        return false;
    }
    takeStart_ = ms;
    play_.showForeignPosition(ms);
    view_->recorderChanged();
    return true;
}

void RecordControl::stopRecording() {
    if (active()) recorder_.stopRecording();
}

void RecordControl::recordButton() {
    if (!active()) startAt(std::max<int64_t>(0, play_.position()));
}

void RecordControl::startButton() {
    if (active()) startAt(0);
    else play_.startButton();
}

void RecordControl::endButton() {
    if (active()) recordNext();
    else play_.endButton();
}

void RecordControl::recordNext() {
    view_->leave(kRecordNext);
}

void RecordControl::autoStart() {
    if (settings_.autostart && !active()) startAt(std::max<int64_t>(0, play_.position()));
}

void RecordControl::onRecording() {
    view_->recorderChanged();
}

void RecordControl::onWaiting() {
    view_->recorderChanged();
}

void RecordControl::onStopped() {
    // The file now ends where the recording did.
    play_.reloadItem();
    item_.lengthMs = play_.lengthMs();
    play_.showForeignPosition(item_.lengthMs);
    view_->recorderChanged();
}

void RecordControl::onRecordPosition(int64_t ms) {
    play_.showForeignPosition(ms);
}

void RecordControl::onRecordLevels(std::span<const int8_t> levels) {
    view_->showLevels(levels);
}

} // namespace kav
