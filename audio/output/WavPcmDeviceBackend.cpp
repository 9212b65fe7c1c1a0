/*
 * Hands out output devices that share one file object per index, kept in a map under a mutex, so
 * that a device made again for the same index continues the same file.
 */
#include "audio/output/WavPcmDeviceBackend.h"

#include "audio/output/WavPcmDevice.h"

namespace kav {

WavPcmDeviceBackend::WavPcmDeviceBackend(std::string directory)
    : directory_(std::move(directory)) {}

std::string WavPcmDeviceBackend::outputDeviceName(int index) {
    if (index < 0 || index >= kDevices) return {};
    return "WAV File Output " + std::to_string(index + 1);
}

std::string WavPcmDeviceBackend::wavPath(int index) const {
    std::string dir = directory_;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + "device" + std::to_string(index < 0 ? 0 : index + 1) + ".wav";
}

std::shared_ptr<platform::PcmDevice> WavPcmDeviceBackend::makeOutputDevice(int index) {
    if (!outputExists(index)) return missingOutputDevice();
    std::lock_guard lock(mutex_);
    // Every negative index shares key -1, in step with wavPath, which names them all
    // "device0.wav"; index 2 gets "device3.wav".
    auto& file = files_[index < 0 ? -1 : index];
    if (!file) file = std::make_shared<WavPcmDeviceFile>(wavPath(index));
    return std::make_shared<WavPcmDevice>(file);
}

} // namespace kav
