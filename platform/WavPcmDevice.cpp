#include "platform/WavPcmDevice.h"

namespace kav::platform {

WavPcmDevice::WavPcmDevice(std::shared_ptr<WavPcmDeviceFile> file) : file_(std::move(file)) {}

WavPcmDevice::WavPcmDevice(std::string path)
    : file_(std::make_shared<WavPcmDeviceFile>(std::move(path))) {}

WavPcmDevice::~WavPcmDevice() {
    // Closing while this object is still whole lets onClose() be reached; in a base destructor a
    // virtual call no longer arrives here.
    close();
}

PcmResult WavPcmDevice::onOpen(const PcmFormat& format) {
    refused_ = !file_->begin(format, this);
    return PcmResult::ok;
}

void WavPcmDevice::onPlayed(std::span<const int16_t> samples, SteadyClock::time_point start) {
    file_->played(this, samples, start);
}

void WavPcmDevice::onClose() {
    file_->end(this);
}

} // namespace kav::platform
