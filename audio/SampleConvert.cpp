#include "audio/SampleConvert.h"

namespace kav {

void pcm8ToSamples(const uint8_t* in, size_t count, Sample* out) {
    for (size_t i = 0; i < count; ++i) out[i] = Sample(int8_t(in[i] ^ 0x80)) * 4096;
}

void pcm16LeToSamples(const uint8_t* in, size_t count, Sample* out) {
    for (size_t i = 0; i < count; ++i)
        out[i] = Sample(int16_t(in[2 * i] | (in[2 * i + 1] << 8))) * 16;
}

void pcm16ToSamples(const int16_t* in, size_t count, Sample* out) {
    for (size_t i = 0; i < count; ++i) out[i] = Sample(in[i]) * 16;
}

void samplesToPcm16Saturated(std::span<const Sample> in, int16_t* out) {
    for (size_t i = 0; i < in.size(); ++i) out[i] = sampleToPcm16Saturated(in[i]);
}

void samplesToPcm16Le(const Sample* in, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        uint16_t v = uint16_t(sampleToPcm16(in[i]));
        out[2 * i] = uint8_t(v);
        out[2 * i + 1] = uint8_t(v >> 8);
    }
}

} // namespace kav
