#include "platform/NullPcmDeviceBackend.h"

#include "platform/CaptureSignalDevice.h"
#include "platform/WavPcmDevice.h"

namespace kav::platform {
namespace {

// Opens of a device that does not exist fail like an absent card would.
class MissingPcmDevice final : public PcmDevice {
public:
    PcmResult open(const PcmFormat&, PcmOpenMode, Notify) override { return PcmResult::noDevice; }
    bool write(PcmBuffer&) override { return false; }
    void pause() override {}
    void restart() override {}
    void reset() override {}
    void close() override {}
    bool isOpen() const override { return false; }
};

} // namespace

NullPcmDeviceBackend::NullPcmDeviceBackend(std::string wavDirectory)
    : wavDirectory_(std::move(wavDirectory)) {}

std::string NullPcmDeviceBackend::outputDeviceName(int index) {
    if (index < 0 || index >= kDevices) return {};
    return (wavDirectory_.empty() ? "Null Output " : "WAV File Output ") +
           std::to_string(index + 1);
}

std::string NullPcmDeviceBackend::wavPath(int index) const {
    std::string dir = wavDirectory_;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "device" + std::to_string(index < 0 ? 0 : index + 1) + ".wav";
}

std::shared_ptr<PcmDevice> NullPcmDeviceBackend::makeOutputDevice(int index) {
    if (index < -1 || index >= kDevices) return std::make_shared<MissingPcmDevice>();
    if (wavDirectory_.empty()) return std::make_shared<NullPcmDevice>();
    std::lock_guard lock(mutex_);
    auto& file = wavFiles_[index < 0 ? -1 : index];
    if (!file) file = std::make_shared<WavPcmDeviceFile>(wavPath(index));
    return std::make_shared<WavPcmDevice>(file);
}

std::unique_ptr<Mixer> NullPcmDeviceBackend::openOutputMixer(int) {
    return nullptr;
}

std::string NullPcmDeviceBackend::inputDeviceName(int index) {
    return index == 0 ? "Silent Input" : std::string();
}

std::shared_ptr<CaptureDevice> NullPcmDeviceBackend::makeInputDevice(int index) {
    auto device = std::make_shared<CaptureSignalDevice>(CaptureSignalDevice::Pacing::realTime);
    if (index < -1 || index > 0) device->setRefuseOpen(true);
    return device;
}

std::unique_ptr<Mixer> NullPcmDeviceBackend::openInputMixer(int) {
    return nullptr;
}

} // namespace kav::platform
