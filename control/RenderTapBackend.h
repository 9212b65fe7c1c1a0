#pragma once
// A back end in front of another that also writes what one output player plays to a WAV
// file: each block as the device finishes it, with the player's volume, at its place on
// the clock's timeline (silence while the device is closed). For the simulator's
// --render; blocks dropped by a reset are not written, as they were never heard.
#include "core/Clock.h"
#include "platform/PcmDeviceBackend.h"

#include <memory>
#include <string>

namespace kav {

class RenderTapBackend final : public platform::PcmDeviceBackend {
public:
    // The file starts at the clock's present tick count.
    RenderTapBackend(platform::PcmDeviceBackend& inner, const Clock& clock, std::string wavPath);
    ~RenderTapBackend() override;

    std::string_view kind() const override { return inner_.kind(); }
    int outputDeviceCount() override { return inner_.outputDeviceCount(); }
    std::string outputDeviceName(int index) override { return inner_.outputDeviceName(index); }
    int preferredOutputDevice() override { return inner_.preferredOutputDevice(); }
    std::shared_ptr<platform::PcmDevice> makeOutputDevice(int index) override;
    std::unique_ptr<platform::Mixer> openOutputMixer(int index) override {
        return inner_.openOutputMixer(index);
    }
    int inputDeviceCount() override { return inner_.inputDeviceCount(); }
    std::string inputDeviceName(int index) override { return inner_.inputDeviceName(index); }
    int preferredInputDevice() override { return inner_.preferredInputDevice(); }
    std::shared_ptr<platform::CaptureDevice> makeInputDevice(int index) override {
        return inner_.makeInputDevice(index);
    }
    std::unique_ptr<platform::Mixer> openInputMixer(int index) override {
        return inner_.openInputMixer(index);
    }

private:
    struct Sink;
    class TapDevice;

    platform::PcmDeviceBackend& inner_;
    std::shared_ptr<Sink> sink_;
};

} // namespace kav
