#pragma once
// The back end of machines without a sound card: `kDevices` silent outputs paced in real
// time, and one silent input. The wav back end builds on it.
#include "platform/PcmDeviceBackend.h"

namespace kav::platform {

class NullPcmDeviceBackend : public PcmDeviceBackend {
public:
    static constexpr int kDevices = 8;

    std::string_view kind() const override { return "null"; }
    int outputDeviceCount() override { return kDevices; }
    std::string outputDeviceName(int index) override;
    int preferredOutputDevice() override { return 0; }
    std::shared_ptr<PcmDevice> makeOutputDevice(int index) override;
    std::unique_ptr<Mixer> openOutputMixer(int index) override;

    int inputDeviceCount() override { return 1; }
    std::string inputDeviceName(int index) override;
    int preferredInputDevice() override { return 0; }
    std::shared_ptr<CaptureDevice> makeInputDevice(int index) override;
    std::unique_ptr<Mixer> openInputMixer(int index) override;

protected:
    // Whether `index` names an output (-1, the default device, included).
    static bool outputExists(int index) { return index >= -1 && index < kDevices; }
    // A device whose every open answers noDevice, as an absent card would.
    static std::shared_ptr<PcmDevice> missingOutputDevice();
};

} // namespace kav::platform
