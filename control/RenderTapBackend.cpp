/*
 * Wraps each output device so that the blocks it finishes are also written to one WAV file. A
 * TapDevice remembers the buffers it passes to the inner device and, on each completion notice,
 * gives the finished ones to the Sink before it notifies the owner. The Sink is shared by the
 * devices of one back end and keeps the file, its format and the count of frames written, so a
 * reopened device continues the same file.
 */
#include "control/RenderTapBackend.h"

#include "audio/WavFileWriter.h"

#include <deque>
#include <mutex>
#include <vector>

namespace kav {

struct RenderTapBackend::Sink {
    Sink(const Clock& c, std::string p) : clock(c), startMs(c.tickMs()), path(std::move(p)) {}

    // A device opened: the file is made with its format, and silence fills the time
    // since the last block.
    void begin(const platform::PcmFormat& format) {
        std::lock_guard lock(mutex);
        if (!writer) {
            rate = format.sampleRate;
            channels = format.channels;
            writer = std::make_unique<WavFileWriter>(path, rate, channels, 0);
        }
        // The frames the file should hold by now. At 44100 Hz, 2000 ms after the start, due is
        // 88200; with 44100 frames written, the loop adds 44100 silent ones, as ten runs of 4096
        // and one of 3140. If the file is already level or ahead, nothing is added.
        const int64_t due = (clock.tickMs() - startMs) * rate / 1000;
        std::vector<Sample> zeros(size_t(channels) * 4096, 0);
        while (frames < due) {
            const int64_t n = std::min<int64_t>(due - frames, 4096);
            writer->write(std::span<const Sample>(zeros.data(), size_t(n * channels)));
            frames += n;
        }
    }

    void played(std::span<const int16_t> samples, int deviceChannels, int32_t gain) {
        std::lock_guard lock(mutex);
        // The file keeps the channel count of its first open; blocks with another count would
        // break the interleaving and are left out.
        if (!writer || deviceChannels != channels) return;
        scaled.resize(samples.size());
        platform::applyPcmGain(samples, scaled, gain);
        block.resize(samples.size());
        // Sample has a wider scale than the device's 16 bits: 1000 becomes 16000.
        for (size_t i = 0; i < samples.size(); ++i) block[i] = Sample(scaled[i]) * 16;
        writer->write(block);
        // A frame is one sample for each channel, so 8820 stereo samples count as 4410 frames.
        frames += int64_t(samples.size()) / channels;
    }

    const Clock& clock;
    const int64_t startMs;
    const std::string path;
    std::mutex mutex;
    std::unique_ptr<WavFileWriter> writer;
    int32_t rate = 44100;
    int channels = 2;
    int64_t frames = 0;
    std::vector<int16_t> scaled;
    std::vector<Sample> block;
};

class RenderTapBackend::TapDevice final : public platform::PcmDevice {
public:
    TapDevice(std::shared_ptr<platform::PcmDevice> inner, std::shared_ptr<Sink> sink)
        : inner_(std::move(inner)), sink_(std::move(sink)) {}
    ~TapDevice() override { close(); }

    platform::PcmResult open(const platform::PcmFormat& format, platform::PcmOpenMode mode,
                             Notify onBufferDone) override {
        {
            std::lock_guard lock(mutex_);
            queued_.clear();
            owner_ = std::move(onBufferDone);
            channels_ = format.channels;
        }
        const platform::PcmResult r = inner_->open(format, mode, [this] { finished(); });
        if (r == platform::PcmResult::ok) sink_->begin(format);
        return r;
    }
    bool write(platform::PcmBuffer& buffer) override {
        {
            std::lock_guard lock(mutex_);
            // Queued before the inner write, since the completion notice may come before that call
            // returns.
            queued_.push_back(&buffer);
        }
        if (inner_->write(buffer)) return true;
        std::lock_guard lock(mutex_);
        // A refused buffer will not be played, so it leaves the queue again, provided it is still
        // the last one.
        if (!queued_.empty() && queued_.back() == &buffer) queued_.pop_back();
        return false;
    }
    void pause() override { inner_->pause(); }
    void restart() override { inner_->restart(); }
    void reset() override {
        // The queue is emptied first, so blocks that the inner reset gives back as done are not
        // taken for played ones.
        drop();
        inner_->reset();
    }
    void close() override {
        drop();
        inner_->close();
    }
    bool isOpen() const override { return inner_->isOpen(); }

private:
    void drop() {
        std::lock_guard lock(mutex_);
        queued_.clear();
    }
    // Blocks come back in the order they were written.
    void finished() {
        Notify owner;
        {
            std::lock_guard lock(mutex_);
            // Stops at the first unfinished block, which keeps the file in playing order; one
            // notice may cover several blocks.
            while (!queued_.empty() && queued_.front()->done()) {
                const platform::PcmBuffer& b = *queued_.front();
                sink_->played(std::span<const int16_t>(b.memory.data(), b.samples), channels_,
                              gain());
                queued_.pop_front();
            }
            // Copied under the lock but called after it: the owner may write its next block from
            // the callback, and write() takes the same mutex.
            owner = owner_;
        }
        if (owner) owner();
    }

    std::shared_ptr<platform::PcmDevice> inner_;
    std::shared_ptr<Sink> sink_;
    std::mutex mutex_;
    std::deque<platform::PcmBuffer*> queued_;
    Notify owner_;
    int channels_ = 2;
};

RenderTapBackend::RenderTapBackend(platform::PcmDeviceBackend& inner, const Clock& clock,
                                   std::string wavPath)
    : inner_(inner), sink_(std::make_shared<Sink>(clock, std::move(wavPath))) {}

RenderTapBackend::~RenderTapBackend() = default;

std::shared_ptr<platform::PcmDevice> RenderTapBackend::makeOutputDevice(int index) {
    return std::make_shared<TapDevice>(inner_.makeOutputDevice(index), sink_);
}

} // namespace kav
