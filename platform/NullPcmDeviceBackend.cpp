#include "platform/NullPcmDeviceBackend.h"

#include "platform/NullCaptureStream.h"
#include "platform/NullPcmStream.h"
#include "platform/QueuedCaptureDevice.h"
#include "platform/QueuedPcmDevice.h"

namespace kav::platform {
namespace {

// Opens of a device that does not exist fail like an absent card would.
class MissingPcmDevice final : public PcmDevice {
public:
    // Refusing every open and write lets the remaining methods do nothing.
    PcmResult open(const PcmFormat&, PcmOpenMode, Notify) override { return PcmResult::noDevice; }
    bool write(PcmBuffer&) override { return false; }
    void pause() override {}
    void restart() override {}
    void reset() override {}
    void close() override {}
    bool isOpen() const override { return false; }
};

class MissingCaptureDevice final : public CaptureDevice {
public:
    PcmResult open(const PcmFormat&, PcmOpenMode, Notify) override { return PcmResult::noDevice; }
    bool addBuffer(PcmBuffer&) override { return false; }
    void start() override {}
    void stop() override {}
    void reset() override {}
    void close() override {}
    bool isOpen() const override { return false; }
};

} // namespace

std::shared_ptr<PcmDevice> NullPcmDeviceBackend::missingOutputDevice() {
    return std::make_shared<MissingPcmDevice>();
}

std::string NullPcmDeviceBackend::outputDeviceName(int index) {
    if (index < 0 || index >= kDevices) return {};
    return "Null Output " + std::to_string(index + 1);
}

std::shared_ptr<PcmDevice> NullPcmDeviceBackend::makeOutputDevice(int index) {
    if (!outputExists(index)) return missingOutputDevice();
    return std::make_shared<QueuedPcmDevice>(std::make_unique<NullPcmStream>());
}

std::unique_ptr<Mixer> NullPcmDeviceBackend::openOutputMixer(int) {
    return nullptr;
}

std::string NullPcmDeviceBackend::inputDeviceName(int index) {
    return index == 0 ? "Silent Input" : std::string();
}

std::shared_ptr<CaptureDevice> NullPcmDeviceBackend::makeInputDevice(int index) {
    if (index < -1 || index > 0) return std::make_shared<MissingCaptureDevice>();
    return std::make_shared<QueuedCaptureDevice>(std::make_unique<NullCaptureStream>());
}

std::unique_ptr<Mixer> NullPcmDeviceBackend::openInputMixer(int) {
    return nullptr;
}

} // namespace kav::platform
