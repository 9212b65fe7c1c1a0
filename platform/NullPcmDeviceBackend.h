#pragma once
// The back end of machines without a sound card: `devices` silent outputs paced in real
// time, and silent inputs. With a directory, every output also writes a WAV file there.
#include "platform/PcmDeviceBackend.h"

#include <map>
#include <mutex>

namespace kav::platform {

class WavPcmDeviceFile;

class NullPcmDeviceBackend final : public PcmDeviceBackend {
public:
    static constexpr int kDevices = 8;

    // An empty directory gives the plain null back end.
    explicit NullPcmDeviceBackend(std::string wavDirectory = {});

    std::string_view kind() const override { return wavDirectory_.empty() ? "null" : "wav"; }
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

    // The file an output device writes ("deviceN.wav", N = index + 1 as the players
    // number devices, 0 for the default device). One file per device for the whole life
    // of the back end: every open continues it.
    std::string wavPath(int index) const;

private:
    std::string wavDirectory_;
    std::mutex mutex_;
    std::map<int, std::shared_ptr<WavPcmDeviceFile>> wavFiles_;
};

} // namespace kav::platform
