#pragma once
// ALSA devices as the system lists them: from the configuration's device hints, without
// the raw variants (hw, plughw, front, surround, ...), with "default" as the default
// device. Each call reads the hints afresh, so cards plugged in later show up.
#include "platform/PcmDeviceBackend.h"

#include <vector>

namespace kav::platform {

struct AlsaDeviceHint {
    std::string name;        // what snd_pcm_open takes
    std::string description; // the product name shown to the user
};

class AlsaPcmDeviceBackend final : public PcmDeviceBackend {
public:
    std::string_view kind() const override { return "alsa"; }

    int outputDeviceCount() override;
    std::string outputDeviceName(int index) override;
    int preferredOutputDevice() override;
    std::shared_ptr<PcmDevice> makeOutputDevice(int index) override;
    std::unique_ptr<Mixer> openOutputMixer(int index) override;

    int inputDeviceCount() override;
    std::string inputDeviceName(int index) override;
    int preferredInputDevice() override;
    std::shared_ptr<CaptureDevice> makeInputDevice(int index) override;
    std::unique_ptr<Mixer> openInputMixer(int index) override;
};

// The listed playback (or capture) devices, in hint order.
std::vector<AlsaDeviceHint> alsaDeviceHints(bool capture);
// The ALSA PCM name of device `index` (-1: "default"); empty when there is none.
std::string alsaDeviceName(bool capture, int index);
// The control device ("hw:CARD") that belongs to a PCM name; "default" when it names none.
std::string alsaMixerCardOf(const std::string& pcmName);
// Whether this machine can play through ALSA at all: a sound card, or a default device
// that opens.
bool alsaOutputAvailable();
// Makes ALSA read its configuration files again (after ALSA_CONFIG_PATH changed).
void alsaReloadConfiguration();

} // namespace kav::platform
