#pragma once
// A small Layer III bitstream writer for the tests: frames whose side information, scale
// factors and Huffman-coded values the test chooses, so that features no encoder here
// produces (intensity stereo, mixed blocks, every code table) can be decoded by us and by
// the reference decoder alike.
#include "AudioFixtures.h"

#include "audio/mp3/Mp3HuffmanCodes.h"
#include "audio/mp3/Mp3Requantise.h"
#include "audio/mp3/Mp3Tables.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kav::test {

class BitWriter {
public:
    void put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (count_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> (count_ % 8));
            ++count_;
        }
    }
    size_t bits() const { return count_; }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    size_t count_ = 0;
};

struct TestGranule {
    int globalGain = 170;
    int scalefacCompress = 0;
    bool windowSwitching = false;
    int blockType = 0;
    bool mixed = false;
    int table[3] = {15, 15, 15};
    int subblockGain[3] = {0, 0, 0};
    int region0 = 7;
    int region1 = 7;
    bool preflag = false;
    bool scalefacScale = false;
    std::vector<std::pair<int, int>> scalefactors; // (value, bits) in bitstream order
    std::vector<int> values;                       // big-value lines, an even count
};

struct TestFrame {
    int version = 3; // header bits: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int rateIndex = 0;
    int bitrateIndex = 14;
    int mode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int modeExtension = 0;
    int mainDataBegin = 0;
    TestGranule gr[2][2];
    bool lsf() const { return version != 3; }
    int channels() const { return mode == 3 ? 1 : 2; }
};

inline int testSampleRate(const TestFrame& f) {
    static const int rates[3] = {44100, 48000, 32000};
    return rates[f.rateIndex] >> (f.version == 3 ? 0 : f.version == 2 ? 1 : 2);
}

inline int testBitrate(const TestFrame& f) {
    static const int mpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int lsf[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    return (f.lsf() ? lsf : mpeg1)[f.bitrateIndex] * 1000;
}

// Bytes of frame `index` of a constant-bitrate run, padded the way encoders do so that
// frame n starts at floor(n * factor * bitrate / rate).
inline int testFrameBytes(const TestFrame& f, int64_t index) {
    const int64_t num = int64_t(f.lsf() ? 72 : 144) * testBitrate(f);
    const int64_t den = testSampleRate(f);
    return int((index + 1) * num / den - index * num / den);
}

inline void putHeader(BitWriter& w, const TestFrame& f, bool padding) {
    w.put(0x7FF, 11);
    w.put(uint32_t(f.version), 2);
    w.put(1, 2); // Layer III
    w.put(1, 1); // no CRC
    w.put(uint32_t(f.bitrateIndex), 4);
    w.put(uint32_t(f.rateIndex), 2);
    w.put(padding ? 1 : 0, 1);
    w.put(0, 1);
    w.put(uint32_t(f.mode), 2);
    w.put(uint32_t(f.modeExtension), 2);
    w.put(0, 4); // copyright, original, emphasis
}

inline const Mp3BandTable& testBands(const TestFrame& f) {
    const int version = f.version == 3 ? 0 : f.version == 2 ? 1 : 2;
    return mp3Tables().bands[version * 3 + f.rateIndex];
}

// The Huffman bits of one granule's big values.
inline void putValues(BitWriter& w, const TestFrame& f, const TestGranule& g) {
    Mp3GranuleChannel gc;
    gc.bigValues = uint16_t(g.values.size() / 2);
    gc.windowSwitching = g.windowSwitching;
    gc.blockType = uint8_t(g.blockType);
    gc.mixed = g.mixed;
    gc.region0Count =
        uint8_t(g.windowSwitching ? (g.blockType == 2 && !g.mixed ? 8 : 7) : g.region0);
    gc.region1Count = uint8_t(g.windowSwitching ? 36 : g.region1);
    const Mp3SpectrumLayout layout = mp3SpectrumLayout(gc, testBands(f));
    for (size_t i = 0; i < g.values.size(); i += 2) {
        const int line = int(i);
        const int region = line < layout.region1Start ? 0 : line < layout.region2Start ? 1 : 2;
        const int table = g.table[region];
        const Mp3CodeList list = mp3BigValueCodes(table);
        const int linbits = mp3Linbits(table);
        int ax = std::abs(g.values[i]), ay = std::abs(g.values[i + 1]);
        int cx = linbits ? std::min(ax, 15) : ax, cy = linbits ? std::min(ay, 15) : ay;
        const size_t at = size_t(cx * list.size + cy);
        w.put(list.codes[at], list.lengths[at]);
        if (linbits && cx == 15) w.put(uint32_t(ax - 15), linbits);
        if (ax) w.put(g.values[i] < 0 ? 1 : 0, 1);
        if (linbits && cy == 15) w.put(uint32_t(ay - 15), linbits);
        if (ay) w.put(g.values[i + 1] < 0 ? 1 : 0, 1);
    }
}

// One whole frame: header, side information and main data (main data begin must be 0 or
// point into the previous frame's unused bytes, which this writer leaves as zeros).
inline Bytes encodeTestFrame(const TestFrame& f, int64_t index) {
    const int nch = f.channels();
    const int granules = f.lsf() ? 1 : 2;
    BitWriter main;
    int part23[2][2] = {};
    for (int gr = 0; gr < granules; ++gr)
        for (int ch = 0; ch < nch; ++ch) {
            const size_t start = main.bits();
            for (auto [value, bits] : f.gr[gr][ch].scalefactors) main.put(uint32_t(value), bits);
            putValues(main, f, f.gr[gr][ch]);
            part23[gr][ch] = int(main.bits() - start);
        }

    const int size = testFrameBytes(f, index);
    const int nominal = int(int64_t(f.lsf() ? 72 : 144) * testBitrate(f) / testSampleRate(f));
    BitWriter w;
    putHeader(w, f, size > nominal);
    w.put(uint32_t(f.mainDataBegin), f.lsf() ? 8 : 9);
    w.put(0, f.lsf() ? (nch == 1 ? 1 : 2) : (nch == 1 ? 5 : 3));
    if (!f.lsf()) w.put(0, 4 * nch); // no scale-factor reuse
    for (int gr = 0; gr < granules; ++gr)
        for (int ch = 0; ch < nch; ++ch) {
            const TestGranule& g = f.gr[gr][ch];
            w.put(uint32_t(part23[gr][ch]), 12);
            w.put(uint32_t(g.values.size() / 2), 9);
            w.put(uint32_t(g.globalGain), 8);
            w.put(uint32_t(g.scalefacCompress), f.lsf() ? 9 : 4);
            w.put(g.windowSwitching ? 1 : 0, 1);
            if (g.windowSwitching) {
                w.put(uint32_t(g.blockType), 2);
                w.put(g.mixed ? 1 : 0, 1);
                w.put(uint32_t(g.table[0]), 5);
                w.put(uint32_t(g.table[1]), 5);
                for (int s : g.subblockGain) w.put(uint32_t(s), 3);
            } else {
                for (int t : g.table) w.put(uint32_t(t), 5);
                w.put(uint32_t(g.region0), 4);
                w.put(uint32_t(g.region1), 3);
            }
            if (!f.lsf()) w.put(g.preflag ? 1 : 0, 1);
            w.put(g.scalefacScale ? 1 : 0, 1);
            w.put(0, 1); // count1 table A (no count1 values are written)
        }
    Bytes frame = w.bytes();
    Bytes data = main.bytes();
    const size_t room = size_t(size) - frame.size();
    if (data.size() > room) std::abort(); // the test asked for more than the frame holds
    append(frame, data);
    frame.resize(size_t(size), 0);
    return frame;
}

// Deterministic pseudo-random numbers for test content.
class TestRandom {
public:
    explicit TestRandom(uint32_t seed) : s_(seed * 2654435761u + 1) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

private:
    uint32_t s_;
};

// Big values shaped like music: larger at low frequencies, none above `lines`.
inline std::vector<int> testValues(TestRandom& r, int lines, int largest) {
    std::vector<int> v(static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        const int top = std::max(1, largest * (lines - i) / lines);
        int x = r.range(0, top);
        if (r.next() % 3 == 0) x = 0;
        v[size_t(i)] = (r.next() & 1) ? -x : x;
    }
    return v;
}

// Writes frames made by `make(index)` to a file.
template <class Make>
inline void writeTestStream(const std::string& path, int frames, Make make, Bytes prefix = {}) {
    Bytes all = std::move(prefix);
    for (int n = 0; n < frames; ++n) append(all, encodeTestFrame(make(n), n));
    writeFile(path, all);
}

} // namespace kav::test
