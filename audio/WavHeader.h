#pragma once
// The RIFF/WAVE header reader: chunks before the RIFF form, chunks in any order, a "fmt "
// chunk of 16 to 8192 bytes, and limits on channels (1..255) and rate (1..196000 Hz).
// Beside it the one writer of the headers of the 16-bit PCM files the system makes.
#include "audio/SourceStatus.h"
#include "audio/codecs/WavFormat.h"
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kav {

struct WavHeader {
    WavFormat format;
    int64_t dataStart = 0; // file offset of the first data byte
    int64_t dataBytes = 0; // the "data" chunk's size, cut to what the file holds
};

inline constexpr int32_t kWavMaxRate = 196000;

// ok, or badFormat when the structure or a format value is not usable.
SourceStatus readWavHeader(platform::File& file, WavHeader& header);

// The two header forms written: the plain 44 bytes (a 16-byte "fmt " chunk), and 46 bytes
// with the extra-size field (an 18-byte "fmt " chunk whose cbSize is 0).
enum class WavPcmHeaderForm { plain, withExtraSize };
inline constexpr size_t kWavPcmHeaderBytes = 44;
inline constexpr size_t kWavPcmHeaderWithExtraSizeBytes = 46;
// Both sizes of a file still being written: a reader takes the data as what the file holds.
inline constexpr uint32_t kWavSizeUnknown = 0xFFFFFFFFu;

constexpr size_t wavPcmHeaderBytes(WavPcmHeaderForm form) {
    return form == WavPcmHeaderForm::plain ? kWavPcmHeaderBytes : kWavPcmHeaderWithExtraSizeBytes;
}

// Writes into the first wavPcmHeaderBytes(form) bytes of `out` the header of 16-bit PCM
// data of `dataBytes` bytes that follows it: the RIFF size is everything after its own
// field up to the data's end. kWavSizeUnknown writes that into both sizes. False, writing
// nothing, when `out` is too short.
bool writeWavPcm16Header(std::span<std::byte> out, WavPcmHeaderForm form, int32_t sampleRate,
                         int channels, uint32_t dataBytes);

} // namespace kav
