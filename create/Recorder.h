#pragma once
// Records from an input device into a sink on a thread of its own: it waits for sound at
// or above the start threshold (keeping up to 50 ms before it), records, notes when it was
// last loud, pauses through silences longer than the limit (cutting them back to 450 ms)
// and, at stop, cuts the end back to 50 ms after the last loud buffer. Notifications reach
// the owner's dispatcher thread.
#include "audio/AudioSink.h"
#include "core/Db.h"
#include "core/MessageWindow.h"
#include "core/WorkerThread.h"
#include "platform/PcmDeviceBackend.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kav {

class RecorderEvents {
public:
    virtual ~RecorderEvents() = default;
    virtual void onRecording() {}
    virtual void onWaiting() {}
    virtual void onStopped() {}
    // Milliseconds recorded up to the last loud buffer.
    virtual void onRecordPosition(int64_t ms) { (void)ms; }
    virtual void onRecordLevels(std::span<const int8_t> levels) { (void)levels; }
};

class Recorder final : private MessageWindow {
public:
    enum State : int { kIdle = 0, kWaiting = 1, kRecording = 2 };
    static constexpr int64_t kStartWaitMs = 1500;
    static constexpr int64_t kStopWaitMs = 5000;
    static constexpr int64_t kEndMarginMs = 50;
    static constexpr int64_t kPauseMarginMs = 450;

    Recorder(platform::PcmDeviceBackend& backend, Dispatcher& dispatcher);
    ~Recorder() override;

    void setEvents(RecorderEvents* events) { events_ = events ? events : &none_; }
    // Device setting (0 the default input, n the device n - 1) and input line (-1: none).
    void setInput(int deviceSetting, int line);
    // Selects the input line at `db` on the device's record mixer.
    bool selectInput(Db db);

    // False when the sink failed or the device does not open within 1500 ms. A maximum
    // length of 0 means none.
    bool startRecording(SinkRef sink, int64_t maximumMs, Db startThreshold,
                        int64_t silenceLimitMs);
    void stopRecording();

    int state() const;
    int64_t lastLoudMs() const;
    // Capture buffers the thread has taken, for tests that feed a virtual input.
    int64_t buffersRead() const;

    struct Shared;

private:
    void onMessage() override;

    platform::PcmDeviceBackend& backend_;
    RecorderEvents none_;
    RecorderEvents* events_ = &none_;
    int device_ = 0;
    int line_ = -1;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<WorkerThread> thread_;
};

} // namespace kav
