/*
 * Writes one device's played samples to a WAV file as a timeline, filling pauses with silence and
 * moving to a numbered part when the format changes or the data chunk is full. A stream claims the
 * file with begin, delivers through played and releases it with end. begin, played and end take
 * the mutex; the helpers they call rely on it being held.
 */
#include "audio/output/WavPcmDeviceFile.h"

#include "audio/WavHeader.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace kav {
namespace {

// Largest data chunk that keeps the RIFF size within 32 bits, in whole 8-channel frames.
constexpr uint32_t kMaxDataBytes = 0xFFFFFF00u;

} // namespace

std::array<std::byte, 44> wavPcmHeader(int32_t sampleRate, int channels, uint32_t dataBytes) {
    std::array<std::byte, 44> h{};
    writeWavPcm16Header(h, WavPcmHeaderForm::plain, sampleRate, channels, dataBytes);
    return h;
}

WavPcmDeviceFile::WavPcmDeviceFile(std::string path) : path_(std::move(path)) {}

WavPcmDeviceFile::~WavPcmDeviceFile() {
    std::lock_guard lock(mutex_);
    updateHeader();
    file_.close();
}

std::string WavPcmDeviceFile::partName(int part) const {
    if (part <= 1) return path_;
    std::string name = path_;
    const std::string suffix = "-" + std::to_string(part);
    const size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: part 2 of "/a.b/out" is "/a.b/out-2", while
    // "/a/out.wav" gives "/a/out-2.wav".
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        name += suffix;
    else
        name.insert(dot, suffix);
    return name;
}

bool WavPcmDeviceFile::startPart() {
    ++part_;
    const std::string name = partName(part_);
    file_ = platform::File::open(name, platform::File::Mode::createWrite);
    frames_ = 0;
    dataBytes_ = 0;
    bytesSinceUpdate_ = 0;
    if (!file_.isOpen()) return false;
    // Holds the place with a data size of 0; updateHeader later writes the real size over it.
    const auto header = wavPcmHeader(format_.sampleRate, format_.channels, 0);
    return file_.write(header);
}

bool WavPcmDeviceFile::begin(const platform::PcmFormat& format, const void* device) {
    std::lock_guard lock(mutex_);
    // The current owner may claim again, for instance on a reopen; anyone else is refused until
    // end.
    if (owner_ && owner_ != device) return false;
    owner_ = device;
    if (started_ && format.sampleRate == format_.sampleRate && format.channels == format_.channels)
        return true;
    // First open, or a format the file cannot continue in: a new part, timed afresh.
    if (started_) updateHeader();
    format_ = format;
    started_ = true;
    // The first piece played then sets the origin, so no silence leads the new part.
    timed_ = false;
    if (!startPart()) failed_ = true;
    // A part that could not be created still counts as claimed; false means only that another
    // device holds the file.
    return true;
}

void WavPcmDeviceFile::end(const void* device) {
    std::lock_guard lock(mutex_);
    if (owner_ != device) return;
    owner_ = nullptr;
    updateHeader();
}

// Whole frames between origin_ and t, rounded toward zero: 1.5 s at 44100 Hz is 44100 + 22050 =
// 66150.
int64_t WavPcmDeviceFile::framesAt(SteadyClock::time_point t) const {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - origin_).count();
    const int64_t rate = format_.sampleRate;
    // Seconds and the rest apart, so that months of nanoseconds times the rate do not
    // overflow.
    return ns / 1000000000 * rate + ns % 1000000000 * rate / 1000000000;
}

void WavPcmDeviceFile::updateHeader() {
    if (!file_.isOpen()) return;
    const auto header = wavPcmHeader(format_.sampleRate, format_.channels, dataBytes_);
    const int64_t end = file_.tell();
    bool ok = file_.seek(0) && file_.write(header);
    // Goes back to the end even after a failed header write, since append writes at the current
    // position.
    ok = file_.seek(end) && ok;
    if (!ok) failed_ = true;
    bytesSinceUpdate_ = 0;
}

bool WavPcmDeviceFile::append(std::span<const std::byte> bytes) {
    const uint32_t frameBytes = uint32_t(format_.channels) * 2;
    while (!bytes.empty()) {
        // Rounded down to whole frames, so that no frame is split between two parts.
        const uint32_t room = (kMaxDataBytes - dataBytes_) / frameBytes * frameBytes;
        if (room == 0) {
            updateHeader();
            // The next part begins where this one ends on the timeline.
            const int64_t rate = format_.sampleRate;
            // Must precede startPart, which zeroes frames_. With 463050 frames at 44100 Hz the
            // origin moves on by 10.5 s.
            origin_ += std::chrono::seconds(frames_ / rate) +
                       std::chrono::nanoseconds(frames_ % rate * 1000000000 / rate);
            if (!startPart()) return false;
            continue;
        }
        const size_t n = std::min<size_t>(room, bytes.size());
        if (!file_.write(bytes.first(n))) {
            // With the file closed, later pieces are dropped at the top of played and updateHeader
            // does nothing.
            file_.close();
            return false;
        }
        dataBytes_ += uint32_t(n);
        bytesSinceUpdate_ += uint32_t(n);
        frames_ += int64_t(n / frameBytes);
        bytes = bytes.subspan(n);
    }
    // Refreshing after each second's worth of data (192000 bytes for 48000 Hz stereo) limits how
    // far the sizes in the header lag behind the samples.
    if (bytesSinceUpdate_ >= uint32_t(format_.sampleRate) * frameBytes) updateHeader();
    return true;
}

bool WavPcmDeviceFile::appendSilence(int64_t frames) {
    static const std::vector<std::byte> zeros(16384);
    const int64_t frameBytes = int64_t(format_.channels) * 2;
    for (int64_t bytes = frames * frameBytes; bytes > 0;) {
        // Each piece is a whole number of frames: with 6 channels, 12 bytes a frame, it is at most
        // 16380 of the 16384 zeros.
        const size_t n =
            size_t(std::min<int64_t>(bytes, int64_t(zeros.size()) / frameBytes * frameBytes));
        if (!append(std::span(zeros.data(), n))) return false;
        bytes -= int64_t(n);
    }
    return true;
}

void WavPcmDeviceFile::played(const void* device, std::span<const int16_t> samples,
                              SteadyClock::time_point start) {
    std::lock_guard lock(mutex_);
    if (device != owner_ || !file_.isOpen()) return;
    if (!timed_) {
        origin_ = start;
        timed_ = true;
    } else {
        // Silence for the time nothing played; gaps below 2 ms are the rounding of
        // frames to the clock and are not filled.
        const int64_t gap = framesAt(start) - frames_;
        // At 48000 Hz more than 96 frames must be missing. A negative gap, a piece starting before
        // the written end, adds nothing and its samples simply follow on.
        if (gap > std::max(1, format_.sampleRate / 500) && !appendSilence(gap)) {
            failed_ = true;
            return;
        }
    }
    // Little-endian 16-bit is the host layout on every target we build for.
    static_assert(std::endian::native == std::endian::little);
    if (!append(std::as_bytes(samples))) failed_ = true;
}

} // namespace kav
