/*
 * Captures audio on a worker thread and decides buffer by buffer what goes into the sink.
 * startRecording builds a new Shared and starts the thread; run moves its state between kWaiting
 * and kRecording and sets flags; notify posts a message, and onMessage turns the flags into events
 * on the owner's side. stopRecording ends the thread, cuts the quiet end and releases the sink
 * before it reports onStopped.
 */
#include "create/Recorder.h"

#include "audio/TimeText.h"
#include "audio/WaveInCapture.h"
#include "audio/output/MixerLines.h"
#include "audio/output/OutputDevices.h"
#include "create/RecordLevel.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace kav {

// Everything one recording needs, owned by both the recorder and the thread's function. A thread
// that does not stop in time can thus go on using its own copy while the recorder has moved to
// another.
struct Recorder::Shared {
    platform::PcmDeviceBackend* backend = nullptr;
    int device = 0;
    SinkRef sink;
    int32_t rate = 44100;
    int channels = 2;
    Db startThreshold = 0, trimLevel = 0;
    int64_t silenceLimitMs = 0, maximumMs = 0;

    std::atomic<int> state{kIdle};
    std::atomic<int64_t> lastLoudMs{0};
    std::atomic<int64_t> buffers{0};
    std::atomic<bool> limitReached{false}, positionChanged{false}, stateChanged{false};
    Event started{Event::Reset::manual}, go{Event::Reset::manual};

    std::mutex levelLock;
    std::array<int8_t, 8> levels{};
    int levelCount = 0;

    // The recorder to notify; cleared under the lock when it goes.
    std::mutex postLock;
    MessageWindow* window = nullptr;

    void notify() {
        // The lock is held across the post, so once stopRecording has cleared `window` no post to
        // it is still under way.
        std::lock_guard g(postLock);
        if (window) window->post();
    }
    int64_t recordedMs() const { return framesToMs(sink->framesWritten(), rate); }

    void run(WorkerThread::Stop& stop) {
        WaveInCapture capture(*backend);
        if (!capture.open(*sink, device)) {
            // Set before `started`, because startRecording reads the state after that event to
            // learn whether the device opened.
            state = kIdle;
            started.set();
            return;
        }
        const int ch = std::max(1, channels);
        const auto perBuffer = size_t(capture.samplesPerBuffer());
        // Counted in samples but made of whole frames, so that a cut at this point keeps the
        // channels in step.
        const size_t half = size_t(capture.framesPerBuffer() / 2) * size_t(ch);
        std::vector<Sample> current(perBuffer), previous(perBuffer, 0);
        bool hasPrevious = false;
        started.set();
        if (stop.waitStopOr(go, kStartWaitMs) && stop.stopRequested()) return;
        platform::setThreadPriority(0, ThreadPriority::highest);
        capture.start();
        std::array<int8_t, 8> lv{};
        while (capture.read(current, stop)) {
            buffers.fetch_add(1, std::memory_order_relaxed);
            const Db level = bufferLevel(current, ch, lv);
            {
                std::lock_guard g(levelLock);
                levels = lv;
                levelCount = std::min(ch, int(lv.size()));
            }
            if (state == kWaiting) {
                if (level < startThreshold) {
                    // The swap keeps the quiet buffer without copying it; just one buffer of the
                    // past is held.
                    current.swap(previous);
                    hasPrevious = true;
                } else {
                    std::array<int8_t, 8> ignored{};
                    // Sound already in the first half may have begun at the buffer's edge, so the
                    // time before it is taken from the previous buffer. If the first half is
                    // quiet, it serves as the lead-in itself.
                    const Db firstHalf =
                        bufferLevel(std::span<const Sample>(current.data(), half), ch, ignored);
                    // Up to 50 ms before the voice: the second half of the quiet buffer.
                    if (firstHalf >= startThreshold && hasPrevious)
                        sink->write(std::span<const Sample>(previous).subspan(half));
                    sink->write(current);
                    state = kRecording;
                    stateChanged = true;
                }
            } else if (state == kRecording) {
                sink->write(current);
                // Taken after the write, so it is the time at the end of this buffer.
                const int64_t t = recordedMs();
                if (level >= trimLevel) {
                    lastLoudMs = t;
                } else if (t - lastLoudMs > silenceLimitMs) {
                    // With a limit of 5000, a last loud time of 12000 and t at 17100, the silence
                    // is 5100 ms long and the sink is cut back to 12450.
                    sink->truncate(msToFrames(lastLoudMs + kPauseMarginMs, rate));
                    state = kWaiting;
                    // This buffer becomes the lead-in for the next sound, as in the waiting state.
                    current.swap(previous);
                    hasPrevious = true;
                    stateChanged = true;
                }
                // The thread just raises the flag; onMessage does the stopping, since
                // stopRecording waits for this thread to end.
                if (maximumMs > 0 && t > maximumMs) limitReached = true;
            }
            positionChanged = true;
            notify();
        }
        // The blocks the device held when it stopped, as far as they were filled.
        capture.reset();
        if (state == kRecording) {
            const size_t whole = size_t(ch);
            while (const size_t n = capture.readRemaining(current)) {
                // An incomplete last frame is dropped so that the sink receives whole frames.
                const std::span<const Sample> part(current.data(), n - n % whole);
                sink->write(part);
                // Without this, stopRecording would cut off sound that arrived in these last
                // blocks.
                if (bufferLevel(part, ch, lv) >= trimLevel) lastLoudMs = recordedMs();
            }
        }
        limitReached = positionChanged = stateChanged = false;
        capture.close();
    }
};

Recorder::Recorder(platform::PcmDeviceBackend& backend, Dispatcher& dispatcher)
    : MessageWindow(dispatcher), backend_(backend), shared_(std::make_shared<Shared>()) {}

Recorder::~Recorder() {
    // May still call onStopped, so the events object must be alive here or have been taken away
    // with setEvents(nullptr).
    stopRecording();
    std::lock_guard g(shared_->postLock);
    shared_->window = nullptr;
}

void Recorder::setInput(int deviceSetting, int line) {
    device_ = deviceSetting;
    line_ = line;
}

bool Recorder::selectInput(Db db) {
    return selectRecordLine(backend_, preferredInputDevice(backend_, device_), line_, db);
}

int Recorder::state() const {
    return shared_->state.load();
}

int64_t Recorder::lastLoudMs() const {
    return shared_->lastLoudMs.load();
}

int64_t Recorder::buffersRead() const {
    return shared_->buffers.load();
}

bool Recorder::startRecording(SinkRef sink, int64_t maximumMs, Db startThreshold,
                              int64_t silenceLimitMs) {
    if (thread_) stopRecording();
    if (sink->status() != SourceStatus::ok) return false;
    // A new Shared for each recording keeps flags and late writes of an earlier thread out of this
    // one.
    auto s = std::make_shared<Shared>();
    s->backend = &backend_;
    s->device = device_;
    // Rate and channels are read before the sink is moved away below.
    s->rate = sink->sampleRate();
    s->channels = sink->channels();
    s->sink = std::move(sink);
    s->maximumMs = maximumMs;
    s->startThreshold = startThreshold;
    // Sound must reach the start threshold to begin but may fall 4 dB lower and still count as
    // loud: a start at -40 gives a trim level of -44. This keeps speech near the threshold from
    // being taken for silence.
    s->trimLevel = std::clamp(startThreshold - 4, -127, 127);
    s->silenceLimitMs = silenceLimitMs;
    // Starts at the length the sink already reports, so a take in which nothing was loud enough to
    // record has no end to cut.
    s->lastLoudMs = s->recordedMs();
    s->state = kWaiting;
    s->window = this;
    shared_ = s;
    s->go.set();
    thread_ = std::make_unique<WorkerThread>("kav-record",
                                             [s](WorkerThread::Stop& stop) { s->run(stop); });
    thread_->start();
    s->started.wait(kStartWaitMs);
    if (s->state == kIdle) {
        thread_->stop(kStopWaitMs);
        thread_.reset();
        // shared_ still points to this object, which would otherwise hold the sink until the next
        // recording.
        s->sink.reset();
        return false;
    }
    // Both events are sent before startRecording returns, so the owner's handlers run inside its
    // own call.
    events_->onWaiting();
    events_->onRecordPosition(s->lastLoudMs);
    return true;
}

void Recorder::stopRecording() {
    if (!thread_) return;
    // Keeps the object alive when shared_ is replaced below.
    std::shared_ptr<Shared> s = shared_;
    const bool ended = thread_->stop(kStopWaitMs);
    thread_.reset();
    {
        std::lock_guard g(s->postLock);
        s->window = nullptr;
    }
    // The sink is touched only after the thread has ended; until then the thread may still be
    // writing to it.
    if (ended) {
        s->lastLoudMs += kEndMarginMs;
        // Last loud at 8000 with 8300 recorded cuts to 8050; with 8020 recorded nothing is cut.
        if (s->recordedMs() > s->lastLoudMs) s->sink->truncate(msToFrames(s->lastLoudMs, s->rate));
        s->sink.reset();
        s->limitReached = s->positionChanged = s->stateChanged = false;
        s->state = kIdle;
    } else {
        // The thread keeps what it holds; the next recording starts afresh.
        shared_ = std::make_shared<Shared>();
    }
    // By now the state is idle and the thread pointer empty, so a handler sees an inactive
    // recorder and may start or stop it again.
    events_->onStopped();
}

void Recorder::onMessage() {
    std::shared_ptr<Shared> s = shared_;
    // The flags are taken with exchange, so several posts may shrink to one report. The limit
    // comes first, as stopping makes the other reports pointless.
    if (s->limitReached.exchange(false)) {
        stopRecording();
        return;
    }
    if (s->positionChanged.exchange(false)) {
        // The position is the last loud time, not the amount written, so it stands still during a
        // silence.
        events_->onRecordPosition(s->lastLoudMs);
        std::array<int8_t, 8> levels{};
        int n = 0;
        {
            // Copied under the lock and reported outside it, so a slow handler does not hold up
            // the capture thread.
            std::lock_guard g(s->levelLock);
            levels = s->levels;
            n = s->levelCount;
        }
        events_->onRecordLevels(std::span<const int8_t>(levels.data(), size_t(n)));
    }
    if (s->stateChanged.exchange(false)) {
        // The state is read now, not when the flag was set: after two quick changes the later
        // state is reported.
        if (s->state == kWaiting) events_->onWaiting();
        if (s->state == kRecording) events_->onRecording();
    }
}

} // namespace kav
