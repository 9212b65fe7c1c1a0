/*
 * Checks and unpacks the 4-byte header of a Layer III frame, and derives from its fields how many
 * bytes the frame, its side information and its main data take.
 */
#include "audio/mp3/Mp3Header.h"

namespace kav {
namespace {

constexpr int16_t kBitrateMpeg1[15] = {0,   32,  40,  48,  56,  64,  80, 96,
                                       112, 128, 160, 192, 224, 256, 320};
constexpr int16_t kBitrateLsf[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int32_t kRateMpeg1[3] = {44100, 48000, 32000};

} // namespace

int Mp3Header::sideInfoBytes() const {
    if (!lsf()) return mono() ? 17 : 32;
    return mono() ? 9 : 17;
}

int Mp3Header::frameBytes() const {
    // With a size factor of 144, 128000 bit/s at 44100 Hz gives 417 bytes, or 418 with padding.
    return sizeFactor() * bitrate / sampleRate + (padding ? 1 : 0);
}

int Mp3Header::mainDataBytes() const {
    int n = frameBytes() - 4 - (crc ? 2 : 0) - sideInfoBytes();
    return n > 0 ? n : 0;
}

bool parseMp3Header(const uint8_t* b, Mp3Header& h) {
    // The sync word is 11 set bits: the first byte and the top three bits of the second.
    if (b[0] != 0xFF || b[1] < 0xE0) return false;
    int versionBits = (b[1] >> 3) & 3;
    if (versionBits == 1) return false;
    if (((b[1] >> 1) & 3) != 1) return false; // Layer III only
    int bitrateIndex = b[2] >> 4;
    // The tables end at index 14, and index 0 (free format) states no rate to compute a size from.
    if (bitrateIndex == 0 || bitrateIndex == 15) return false;
    int rateIndex = (b[2] >> 2) & 3;
    if (rateIndex == 3) return false;

    // h is written only from here on, so a rejected header leaves it unchanged.
    h.version = versionBits == 3   ? Mp3Version::mpeg1
                : versionBits == 2 ? Mp3Version::mpeg2
                                   : Mp3Version::mpeg25;
    h.rateIndex = uint8_t(rateIndex);
    // The bit is inverted: 0 means that a CRC follows the header.
    h.crc = (b[1] & 1) == 0;
    h.padding = (b[2] >> 1) & 1;
    h.mode = uint8_t(b[3] >> 6);
    h.modeExtension = uint8_t((b[3] >> 4) & 3);
    h.bitrate = (h.lsf() ? kBitrateLsf : kBitrateMpeg1)[bitrateIndex] * 1000;
    int shift = h.version == Mp3Version::mpeg1 ? 0 : h.version == Mp3Version::mpeg2 ? 1 : 2;
    h.sampleRate = kRateMpeg1[rateIndex] >> shift;
    return true;
}

} // namespace kav
