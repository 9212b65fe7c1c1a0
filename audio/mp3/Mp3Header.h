#pragma once
// The 4-byte Layer III frame header and the sizes that follow from it.
#include <cstdint>

namespace kav {

enum class Mp3Version : uint8_t { mpeg1, mpeg2, mpeg25 };

struct Mp3Header {
    Mp3Version version = Mp3Version::mpeg1;
    uint8_t rateIndex = 0; // sampling-frequency index, 0..2
    uint8_t mode = 0;      // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    uint8_t modeExtension = 0;
    bool padding = false;
    bool crc = false;    // two CRC bytes follow the header
    int32_t bitrate = 0; // bits per second
    int32_t sampleRate = 0;

    bool lsf() const { return version != Mp3Version::mpeg1; }
    bool mono() const { return mode == 3; }
    int channels() const { return mono() ? 1 : 2; }
    int granules() const { return lsf() ? 1 : 2; }
    int samplesPerFrame() const { return lsf() ? 576 : 1152; }
    // 144 for MPEG-1, 72 otherwise: bytes per frame per bit/s over the sample rate.
    int sizeFactor() const { return lsf() ? 72 : 144; }
    int sideInfoBytes() const;
    // Whole frame from the first header byte to the next header.
    int frameBytes() const;
    // Main data bytes: the frame less header, CRC and side information (never negative).
    int mainDataBytes() const;
    // Same stream: version, rate index and mono-ness match.
    bool sameStream(const Mp3Header& other) const {
        return version == other.version && rateIndex == other.rateIndex && mono() == other.mono();
    }
};

// Parses and checks a header: 11-bit sync, a known version, Layer III, a bitrate index
// of 1..14 and a rate index of 0..2. Free format is not accepted.
bool parseMp3Header(const uint8_t* bytes, Mp3Header& header);

} // namespace kav
