#pragma once
// The RIFF/WAVE header reader: chunks before the RIFF form, chunks in any order, a "fmt "
// chunk of 16 to 8192 bytes, and limits on channels (1..255) and rate (1..196000 Hz).
#include "audio/SourceStatus.h"
#include "audio/codecs/WavFormat.h"
#include "platform/File.h"

namespace kav {

struct WavHeader {
    WavFormat format;
    int64_t dataStart = 0; // file offset of the first data byte
    int64_t dataBytes = 0; // the "data" chunk's size, cut to what the file holds
};

inline constexpr int32_t kWavMaxRate = 196000;

// ok, or badFormat when the structure or a format value is not usable.
SourceStatus readWavHeader(platform::File& file, WavHeader& header);

} // namespace kav
