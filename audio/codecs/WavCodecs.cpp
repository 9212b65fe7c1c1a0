/*
 * Picks and builds the decoder for a WAV format, or returns null when the fields do not describe
 * one it can decode. An extensible header is first reduced to the plain tag inside its GUID, and
 * the choice then runs on that tag. The ADPCM formats also take their block length and
 * coefficients from the extra bytes, which are checked here before a decoder relies on them.
 */
#include "audio/codecs/WavCodecs.h"

#include "audio/codecs/FloatDecoder.h"
#include "audio/codecs/G711Decoder.h"
#include "audio/codecs/ImaAdpcmDecoder.h"
#include "audio/codecs/MsAdpcmDecoder.h"
#include "audio/codecs/PcmDecoder.h"
#include "core/LittleEndianReader.h"

#include <algorithm>

namespace kav {
namespace {

// What follows the format tag in every KSDATAFORMAT_SUBTYPE GUID made from one.
constexpr uint8_t kSubtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Bytes a sample takes: the block size says so when it is consistent, else the bits.
int containerBytes(const WavFormat& f) {
    int fromBits = (f.bitsPerSample + 7) / 8;
    // The remainder needs a non-zero channel count, which createWavDecoder has checked. For 20-bit
    // stereo, a block size of 8 gives 4-byte containers, while 7 does not divide evenly and falls
    // back to 3 bytes from the bits.
    if (f.blockAlign > 0 && f.blockAlign % f.channels == 0) {
        int fromBlock = f.blockAlign / f.channels;
        if (fromBlock >= fromBits && fromBlock <= 4) return fromBlock;
    }
    return fromBits;
}

std::unique_ptr<WavDecoder> adpcm(const WavFormat& f, uint16_t tag, bool wrapped) {
    if (f.bitsPerSample != 4) return nullptr;
    const std::vector<uint8_t>& x = f.extra;
    // In a wrapped format the extra bytes begin with the extensible fields, so no block length is
    // read from them; 0 makes the decoder use the most the block holds.
    int framesPerBlock = (!wrapped && x.size() >= 2) ? LittleEndianReader(x).u16() : 0;
    if (tag == wavTag::imaAdpcm) {
        int most = ImaAdpcmDecoder::maxFramesPerBlock(f.channels, f.blockAlign);
        // A longer block length than the bytes can hold would make the decoder read past the end
        // of the block.
        if (most == 0 || framesPerBlock > most) return nullptr;
        return std::make_unique<ImaAdpcmDecoder>(f.channels, f.blockAlign, framesPerBlock);
    }
    int most = MsAdpcmDecoder::maxFramesPerBlock(f.channels, f.blockAlign);
    if (most == 0 || framesPerBlock > most) return nullptr;
    MsAdpcmDecoder::Coefficients coefficients;
    if (!wrapped && x.size() >= 4) {
        LittleEndianReader r(x);
        r.skip(2); // frames per block
        const size_t count = r.u16();
        // Each pair takes 4 bytes, so the whole list must be present before reading starts. A
        // format too short to have a count leaves the list empty, and the decoder then uses the
        // standard pairs.
        if (count == 0 || r.remaining() < 4 * count) return nullptr;
        for (size_t i = 0; i < count; ++i) {
            const int16_t c1 = r.i16();
            const int16_t c2 = r.i16();
            coefficients.emplace_back(c1, c2);
        }
    }
    return std::make_unique<MsAdpcmDecoder>(f.channels, f.blockAlign, framesPerBlock,
                                            std::move(coefficients));
}

} // namespace

std::unique_ptr<WavDecoder> createWavDecoder(const WavFormat& f) {
    if (f.channels < 1 || f.channels > 255 || f.sampleRate <= 0) return nullptr;
    uint16_t tag = f.formatTag;
    bool wrapped = false;
    if (tag == wavTag::extensible) {
        // The extension has 2 bytes of valid bits, 4 of channel mask and a 16-byte GUID. The GUID
        // starts at offset 6 with the tag, so its fixed tail is compared from offset 8.
        if (f.extra.size() < 22) return nullptr;
        if (!std::equal(std::begin(kSubtypeTail), std::end(kSubtypeTail), f.extra.begin() + 8))
            return nullptr;
        tag = LittleEndianReader(std::span(f.extra).subspan(6)).u16();
        wrapped = true;
    }
    switch (tag) {
    case wavTag::pcm: {
        if (f.bitsPerSample < 1 || f.bitsPerSample > 32) return nullptr;
        return std::make_unique<PcmDecoder>(f.channels, containerBytes(f));
    }
    case wavTag::ieeeFloat:
        if (f.bitsPerSample != 32 && f.bitsPerSample != 64) return nullptr;
        return std::make_unique<FloatDecoder>(f.channels, f.bitsPerSample / 8);
    case wavTag::aLaw:
    case wavTag::muLaw:
        if (f.bitsPerSample != 8) return nullptr;
        return std::make_unique<G711Decoder>(
            f.channels, tag == wavTag::aLaw ? G711Decoder::Law::aLaw : G711Decoder::Law::muLaw);
    case wavTag::imaAdpcm:
    case wavTag::msAdpcm:
        return adpcm(f, tag, wrapped);
    // Also reached when the GUID itself holds the extensible tag, as only one level is unwrapped.
    default:
        return nullptr;
    }
}

} // namespace kav
