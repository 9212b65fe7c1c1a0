#pragma once
// A family of sound devices (ALSA, null, wav, virtual): the device lists, and the devices
// and mixers themselves. Device indexes are 0-based; -1 is the default device.
#include "platform/CaptureDevice.h"
#include "platform/Mixer.h"
#include "platform/PcmDevice.h"

#include <memory>
#include <string>
#include <string_view>

namespace kav::platform {

class PcmDeviceBackend {
public:
    virtual ~PcmDeviceBackend() = default;

    // "alsa", "null", "wav" or "virtual".
    virtual std::string_view kind() const = 0;

    virtual int outputDeviceCount() = 0;
    virtual std::string outputDeviceName(int index) = 0;
    // The device the default device plays on, or -1 when unknown.
    virtual int preferredOutputDevice() = 0;
    // A closed device; opening one that does not exist answers noDevice.
    virtual std::shared_ptr<PcmDevice> makeOutputDevice(int index) = 0;
    // The device's hardware mixer, or null when it has none.
    virtual std::unique_ptr<Mixer> openOutputMixer(int index) = 0;

    virtual int inputDeviceCount() = 0;
    virtual std::string inputDeviceName(int index) = 0;
    virtual int preferredInputDevice() = 0;
    virtual std::shared_ptr<CaptureDevice> makeInputDevice(int index) = 0;
    virtual std::unique_ptr<Mixer> openInputMixer(int index) = 0;
};

} // namespace kav::platform
