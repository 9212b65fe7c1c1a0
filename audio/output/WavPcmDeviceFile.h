#pragma once
// The one WAV file of a wav-back-end device for the whole run: every open of the device
// continues it, and the time the device was closed (or had nothing to play) is silence,
// measured on the steady clock the device is paced by, so a long run can be listened back
// with everything at its moment. Sample k of the file played k / rate seconds after its
// first sample. The header's sizes are brought up to date about once a second and at each
// close, so the file can be read while it grows and stays valid if the process dies.
// Past 4 GB of data, or when the device is opened in another format, the file goes on in
// "<name>-2.wav", "<name>-3.wav", ...
#include "platform/File.h"
#include "platform/PcmDevice.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <span>
#include <string>

namespace kav {

class WavPcmDeviceFile {
public:
    using SteadyClock = std::chrono::steady_clock;

    // `path` ends in ".wav"; it is created (or emptied) at the first open.
    explicit WavPcmDeviceFile(std::string path);
    ~WavPcmDeviceFile();
    WavPcmDeviceFile(const WavPcmDeviceFile&) = delete;
    WavPcmDeviceFile& operator=(const WavPcmDeviceFile&) = delete;

    // A device opened in `format`. False when another device holds the file (two outputs
    // on one device): that one keeps it, the newcomer writes nothing.
    bool begin(const platform::PcmFormat& format, const void* device);
    // Samples `device` just played, gain applied; the first of them played at `start`.
    void played(const void* device, std::span<const int16_t> samples,
                SteadyClock::time_point start);
    // The device closed: the header is brought up to date and the file waits for the next
    // open.
    void end(const void* device);

    const std::string& path() const { return path_; }
    // True when a file could not be created or written; playback goes on regardless.
    bool failed() const { return failed_.load(std::memory_order_relaxed); }

private:
    std::string partName(int part) const;
    bool startPart();
    void updateHeader();
    bool append(std::span<const std::byte> bytes);
    bool appendSilence(int64_t frames);
    int64_t framesAt(SteadyClock::time_point t) const;

    const std::string path_;
    mutable std::mutex mutex_;
    const void* owner_ = nullptr;
    platform::File file_;
    platform::PcmFormat format_;
    bool started_ = false;
    int part_ = 0;
    bool timed_ = false; // origin_ holds the moment of the part's first sample
    SteadyClock::time_point origin_;
    int64_t frames_ = 0; // frames of the current part
    uint32_t dataBytes_ = 0;
    uint32_t bytesSinceUpdate_ = 0;
    std::atomic<bool> failed_{false};
};

// The 44-byte header of a 16-bit PCM WAV file holding `dataBytes` bytes of samples.
std::array<std::byte, 44> wavPcmHeader(int32_t sampleRate, int channels, uint32_t dataBytes);

} // namespace kav
