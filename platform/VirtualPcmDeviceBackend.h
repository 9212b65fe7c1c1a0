#pragma once
// Virtual devices for tests and the simulator: nothing plays until advanceMs() moves every
// device's clock, on the calling thread. Each device has an in-memory mixer with a few
// lines, and inputs yield a given signal.
#include "platform/MixerInMemory.h"
#include "platform/PcmDeviceBackend.h"
#include "platform/VirtualCaptureDevice.h"
#include "platform/VirtualPcmDevice.h"

#include <map>
#include <mutex>
#include <vector>

namespace kav::platform {

class VirtualPcmDeviceBackend final : public PcmDeviceBackend {
public:
    explicit VirtualPcmDeviceBackend(int devices = 8);

    std::string_view kind() const override { return "virtual"; }
    int outputDeviceCount() override { return devices_; }
    std::string outputDeviceName(int index) override;
    int preferredOutputDevice() override { return 0; }
    std::shared_ptr<PcmDevice> makeOutputDevice(int index) override;
    std::unique_ptr<Mixer> openOutputMixer(int index) override;

    int inputDeviceCount() override { return devices_; }
    std::string inputDeviceName(int index) override;
    int preferredInputDevice() override { return 0; }
    std::shared_ptr<CaptureDevice> makeInputDevice(int index) override;
    std::unique_ptr<Mixer> openInputMixer(int index) override;

    // Behaviour of the devices made for `index` from now on (and of the current one).
    void setBehaviour(int index, const VirtualPcmBehaviour& behaviour);
    // Every output device made so far lets `ms` pass.
    void advanceMs(int64_t ms);
    // The output device last made for `index` (-1: the default device), or null.
    std::shared_ptr<VirtualPcmDevice> device(int index) const;
    // The mixer of output device `index`, shared by every openOutputMixer() of it.
    std::shared_ptr<MixerInMemory> mixer(int index);
    // The signal new inputs yield (empty: silence).
    void setInputSignal(std::vector<int16_t> signal);
    std::shared_ptr<VirtualCaptureDevice> input(int index) const;

private:
    const int devices_;
    mutable std::mutex mutex_;
    std::map<int, VirtualPcmBehaviour> behaviour_;
    std::map<int, std::shared_ptr<VirtualPcmDevice>> outputs_;
    std::vector<std::shared_ptr<VirtualPcmDevice>> made_;
    std::map<int, std::shared_ptr<MixerInMemory>> mixers_;
    std::map<int, std::shared_ptr<VirtualCaptureDevice>> inputs_;
    std::vector<int16_t> signal_;
};

} // namespace kav::platform
