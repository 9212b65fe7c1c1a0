#pragma once
// The Record Control dialog without its window: a Play Control over the new item with a
// recorder beside it. Recording starts at a position (0 for Restart, the start of the
// take for Re-Take), keeping what the file holds before it; "Record Next" ends the dialog
// so that the next item opens at once.
#include "create/CreateSettings.h"
#include "create/PlayControl.h"
#include "create/Recorder.h"

namespace kav {

// The dialog's results.
enum RecordResult : int { kRecordCancelled = 0, kRecordDone = 1, kRecordNext = 2 };

class RecordControlView : public PlayControlView {
public:
    // The recorder went idle, waiting or recording.
    virtual void recorderChanged() {}
};

class RecordControl final : private RecorderEvents {
public:
    static constexpr int64_t kVoiceSilenceMs = 5000;
    static constexpr int64_t kNoSilenceLimitMs = 216000000; // 60 hours

    RecordControl(Recorder& recorder, PlayControl& play, RecordItem& item,
                  RecorderSettings settings);
    ~RecordControl() override;

    void setView(RecordControlView* view);
    const RecorderSettings& settings() const { return settings_; }
    // The input choice of the combos and the level control.
    void setInput(int deviceSetting, int line);
    void setLevel(Db db);
    // After the advanced options were edited.
    void setOptions(const RecorderSettings& options);

    // Everything that plays or winds stops the recording first, and starting one stops
    // playing: false when the device did not open (the dialog stays as it was).
    bool startAt(int64_t ms);
    void stopRecording();
    bool active() const { return recorder_.state() != Recorder::kIdle; }
    int64_t takeStart() const { return takeStart_; }

    // Button 110 and F8: record at the current position when idle.
    void recordButton();
    // Button 114: Restart while active, else the Play Control's start button.
    void startButton();
    // F6.
    void restart() { startAt(0); }
    // F7: again from the start of the current (or last) take.
    void retake() { startAt(takeStart_); }
    // Button 117: Record Next while active, else the Play Control's end button.
    void endButton();
    // F5.
    void recordNext();
    // Autostart when the dialog opens and after the advanced options, when idle.
    void autoStart();

private:
    void onRecording() override;
    void onWaiting() override;
    void onStopped() override;
    void onRecordPosition(int64_t ms) override;
    void onRecordLevels(std::span<const int8_t> levels) override;

    Recorder& recorder_;
    PlayControl& play_;
    RecordItem& item_;
    RecorderSettings settings_;
    RecordControlView none_;
    RecordControlView* view_ = &none_;
    int64_t takeStart_ = 0;
};

} // namespace kav
