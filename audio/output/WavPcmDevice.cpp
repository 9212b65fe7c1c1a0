/*
 * Couples the null stream's pacing to a shared WAV file: open claims the file, each played piece
 * is forwarded to it, and close gives it up. The stream passes its own address as the claim, which
 * is how the file tells whose samples to accept.
 */
#include "audio/output/WavPcmDevice.h"

#include "platform/NullPcmStream.h"

#include <atomic>

namespace kav {
namespace {

// The null stream's pacing, with every played piece handed to the file.
class WavStream final : public platform::NullPcmStream {
public:
    explicit WavStream(std::shared_ptr<WavPcmDeviceFile> file) : file_(std::move(file)) {}

    platform::PcmStreamOpen open(const platform::PcmFormat& format,
                                 platform::PcmOpenMode mode) override {
        platform::PcmStreamOpen opened = NullPcmStream::open(format, mode);
        // A file held by another stream does not fail the open; the result stays ok and only
        // refused_ records it.
        if (opened.result == platform::PcmResult::ok)
            refused_.store(!file_->begin(format, this), std::memory_order_relaxed);
        return opened;
    }
    void close() override {
        NullPcmStream::close();
        // Comes last because the file drops pieces from a stream that no longer owns it.
        file_->end(this);
    }

    const WavPcmDeviceFile& file() const { return *file_; }
    bool refused() const { return refused_.load(std::memory_order_relaxed); }

protected:
    bool wantsSamples() const override { return true; }
    void played(std::span<const int16_t> samples, SteadyClock::time_point start) override {
        file_->played(this, samples, start);
    }

private:
    std::shared_ptr<WavPcmDeviceFile> file_;
    std::atomic<bool> refused_{false};
};

} // namespace

WavPcmDevice::WavPcmDevice(std::shared_ptr<WavPcmDeviceFile> file)
    : QueuedPcmDevice(std::make_unique<WavStream>(std::move(file))) {}

WavPcmDevice::WavPcmDevice(std::string path)
    : WavPcmDevice(std::make_shared<WavPcmDeviceFile>(std::move(path))) {}

const std::string& WavPcmDevice::path() const {
    // The cast holds because both constructors end up giving the queue a WavStream.
    return static_cast<const WavStream&>(stream()).file().path();
}

bool WavPcmDevice::fileFailed() const {
    const auto& s = static_cast<const WavStream&>(stream());
    return s.file().failed() || s.refused();
}

} // namespace kav
