#pragma once
// The "fmt " chunk of a WAV file (WAVEFORMATEX and whatever follows it).
#include <cstdint>
#include <vector>

namespace kav {

namespace wavTag {
inline constexpr uint16_t pcm = 0x0001;
inline constexpr uint16_t msAdpcm = 0x0002;
inline constexpr uint16_t ieeeFloat = 0x0003;
inline constexpr uint16_t aLaw = 0x0006;
inline constexpr uint16_t muLaw = 0x0007;
inline constexpr uint16_t imaAdpcm = 0x0011;
inline constexpr uint16_t extensible = 0xFFFE;
} // namespace wavTag

struct WavFormat {
    uint16_t formatTag = 0;
    int channels = 0;
    int32_t sampleRate = 0;
    uint32_t avgBytesPerSec = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    // The cbSize bytes after the 18-byte header (as far as the chunk holds them).
    std::vector<uint8_t> extra;
};

} // namespace kav
