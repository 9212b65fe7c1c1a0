/*
 * Records the samples a zone plays into a WAV file, or several when one is full. onOpen() starts
 * the first part with a header for zero bytes, onPlayed() appends samples and now and then
 * rewrites the header, and onClose() writes the final sizes. A file error only sets failed_ and
 * does not stop playback.
 */
#include "platform/WavPcmDevice.h"

#include <array>
#include <bit>
#include <cstring>

namespace kav::platform {
namespace {

void put16(std::byte* p, uint32_t v) {
    p[0] = std::byte(v & 0xFF);
    p[1] = std::byte((v >> 8) & 0xFF);
}
void put32(std::byte* p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// Largest data chunk that keeps the RIFF size within 32 bits, in whole 8-channel frames.
constexpr uint32_t kMaxDataBytes = 0xFFFFFF00u;

} // namespace

std::array<std::byte, 44> wavPcmHeader(int32_t sampleRate, int channels, uint32_t dataBytes) {
    std::array<std::byte, 44> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, so 36 of the 44 header bytes count. At the
    // largest data size, 0xFFFFFF00, the sum is 0xFFFFFF24 and still fits in 32 bits.
    put32(h.data() + 4, 36 + dataBytes);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(h.data() + 16, 16);
    put16(h.data() + 20, 1);
    put16(h.data() + 22, uint32_t(channels));
    put32(h.data() + 24, uint32_t(sampleRate));
    // For 44100 Hz stereo this is 176400 bytes a second, and the frame size below is 4.
    put32(h.data() + 28, uint32_t(sampleRate) * uint32_t(channels) * 2);
    put16(h.data() + 32, uint32_t(channels) * 2);
    put16(h.data() + 34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + 40, dataBytes);
    return h;
}

WavPcmDevice::WavPcmDevice(std::string path) : path_(std::move(path)) {}

WavPcmDevice::~WavPcmDevice() {
    // Closing while this object is still whole lets onClose() be reached; in a base destructor a
    // virtual call no longer arrives here.
    close();
}

PcmResult WavPcmDevice::onOpen(const PcmFormat& format) {
    format_ = format;
    part_ = 1;
    failed_ = !startFile();
    return PcmResult::ok;
}

bool WavPcmDevice::startFile() {
    std::string name = path_;
    if (part_ > 1) {
        const size_t dot = name.rfind('.');
        std::string suffix(1, '-');
        suffix += std::to_string(part_);
        // A dot that has a slash after it belongs to a folder. Part 2 of "zone.wav" is
        // "zone-2.wav", while "/a.b/zone" becomes "/a.b/zone-2".
        if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
            name += suffix;
        else
            name.insert(dot, suffix);
    }
    file_ = File::open(name, File::Mode::createWrite);
    dataBytes_ = 0;
    bytesSinceUpdate_ = 0;
    if (!file_.isOpen()) return false;
    const auto header = wavPcmHeader(format_.sampleRate, format_.channels, 0);
    return file_.write(header);
}

void WavPcmDevice::updateHeader() {
    if (!file_.isOpen()) return;
    const auto header = wavPcmHeader(format_.sampleRate, format_.channels, dataBytes_);
    const int64_t end = file_.tell();
    bool ok = file_.seek(0) && file_.write(header);
    // The seek stands before `ok` so that it runs even after a failed header write; otherwise the
    // next samples would land at the start of the file.
    ok = file_.seek(end) && ok;
    if (!ok) failed_ = true;
    bytesSinceUpdate_ = 0;
}

void WavPcmDevice::onPlayed(std::span<const int16_t> samples) {
    if (!file_.isOpen()) return;
    // Little-endian 16-bit is the host layout on every target we build for.
    static_assert(std::endian::native == std::endian::little);
    auto bytes = std::as_bytes(samples);
    const uint32_t frameBytes = uint32_t(format_.channels) * 2;
    while (!bytes.empty()) {
        // Rounded down to whole frames, so that no frame is split between two parts.
        uint32_t room = (kMaxDataBytes - dataBytes_) / frameBytes * frameBytes;
        if (room == 0) {
            // The full part gets its final sizes before startFile() replaces file_ and sets the
            // byte counts back to zero.
            updateHeader();
            ++part_;
            if (!startFile()) {
                failed_ = true;
                return;
            }
            continue;
        }
        const size_t n = std::min<size_t>(room, bytes.size());
        if (!file_.write(bytes.first(n))) {
            failed_ = true;
            // With the file closed, later calls return at the first test and do not try the write
            // again.
            file_.close();
            return;
        }
        dataBytes_ += uint32_t(n);
        bytesSinceUpdate_ += uint32_t(n);
        bytes = bytes.subspan(n);
    }
    // The threshold is one second of sound, 192000 bytes for 48000 Hz stereo. It is tested once
    // per call, after the samples are written.
    if (bytesSinceUpdate_ >= uint32_t(format_.sampleRate) * frameBytes) updateHeader();
}

void WavPcmDevice::onClose() {
    updateHeader();
    file_.close();
}

} // namespace kav::platform
