#include "audio/mp3/Mp3Huffman.h"

#include "audio/mp3/Mp3HuffmanCodes.h"
#include "audio/mp3/Mp3Tables.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace kav {
namespace {

// A count1 quadruple with its signs, from the next kQuadIndexBits bits: the bits that
// code and signs take, and which of the 3^4 value patterns it is. Both tables' codes with
// their signs fit (at most 6 + 4 bits).
struct Quad {
    uint8_t bits;
    uint8_t pattern;
};
constexpr int kQuadIndexBits = 10;
constexpr int kPairIndexBits = 10;

// Lookup tables built from the code lists. An entry is either a leaf, (bits used at this
// level << 8) | value, or a link, 0x80000000 | (index bits << 24) | offset of the next level.
struct Lookup {
    std::vector<uint32_t> entries;
    uint32_t root[34] = {}; // offset of each table's first level; 32, 33 are count1 A, B
    uint8_t rootBits[34] = {};
    Quad quads[2][1 << kQuadIndexBits];
    // Big-value pairs whose code and signs fit the next kPairIndexBits bits, per table:
    // bits used | (x's sign << 4 | x) << 4 | (y's sign << 4 | y) << 9, or 0 for the rest
    // (longer codes, and values that take linbits).
    std::vector<uint16_t> pairs;
    uint32_t pairRoot[32] = {};
    float signedPow43[32]; // |v|^(4/3) for v = 0..15, then the same negated
    alignas(16) float patterns[81][4]; // -1, 0 or 1 each
};

struct Code {
    uint32_t code;
    int length;
    uint16_t value;
};

constexpr uint32_t kLink = 0x80000000u;

// Builds the level for `codes` (all longer than `depth`, sharing the bits consumed so far)
// and returns its offset; `bits` is set to its index width.
uint32_t buildLevel(std::vector<uint32_t>& out, const std::vector<Code>& codes, int depth,
                    int maxBits, int& bits) {
    int longest = 0;
    for (const Code& c : codes) longest = std::max(longest, c.length - depth);
    bits = std::min(longest, maxBits);
    const uint32_t base = uint32_t(out.size());
    // Unused code space reads as value 0 and consumes the whole index.
    out.resize(base + (1u << bits), uint32_t(bits) << 8);
    // The codes longer than this level, by the index their first bits give; each group
    // becomes a level of its own.
    std::vector<std::pair<uint32_t, uint32_t>> longer; // index, position in codes
    for (const Code& c : codes) {
        int rest = c.length - depth;
        uint32_t tail = c.code & ((1u << rest) - 1);
        if (rest <= bits) {
            uint32_t first = tail << (bits - rest);
            for (uint32_t j = 0; j < (1u << (bits - rest)); ++j)
                out[base + first + j] = (uint32_t(rest) << 8) | c.value;
        } else {
            longer.push_back({tail >> (rest - bits), uint32_t(&c - codes.data())});
        }
    }
    std::sort(longer.begin(), longer.end());
    std::vector<Code> group;
    for (size_t at = 0; at < longer.size();) {
        const uint32_t p = longer[at].first;
        group.clear();
        for (; at < longer.size() && longer[at].first == p; ++at)
            group.push_back(codes[longer[at].second]);
        int subBits = 0;
        uint32_t sub = buildLevel(out, group, depth + bits, 16, subBits);
        out[base + p] = kLink | (uint32_t(subBits) << 24) | sub;
    }
    return base;
}

void addTable(Lookup& lk, int slot, const Mp3CodeList& list, int maxRootBits) {
    std::vector<Code> codes;
    for (int i = 0; i < list.size * list.size; ++i) {
        int x = i / list.size, y = i % list.size;
        codes.push_back({list.codes[size_t(i)], list.lengths[size_t(i)],
                         uint16_t(list.size == 4 && slot >= 32 ? i : (x << 4) | y)});
    }
    int bits = 0;
    lk.root[slot] = buildLevel(lk.entries, codes, 0, maxRootBits, bits);
    lk.rootBits[slot] = uint8_t(bits);
}

// Every code of a count1 table followed by every choice of its values' sign bits (the
// first value's sign first).
void addQuads(Quad* out, const Mp3CodeList& list) {
    for (int i = 0; i < 16; ++i) {
        const int length = list.lengths[size_t(i)], signs = std::popcount(unsigned(i));
        const int rest = kQuadIndexBits - length - signs;
        for (uint32_t s = 0; s < (1u << signs); ++s) {
            int pattern = 0, used = 0;
            for (int k = 0; k < 4; ++k) {
                int v = 0;
                if ((i >> (3 - k)) & 1) v = (s >> (signs - 1 - used++)) & 1 ? -1 : 1;
                pattern = 3 * pattern + v + 1;
            }
            const Quad q{uint8_t(length + signs), uint8_t(pattern)};
            const uint32_t first = ((uint32_t(list.codes[size_t(i)]) << signs) | s) << rest;
            for (uint32_t j = 0; j < (1u << rest); ++j) out[first + j] = q;
        }
    }
}

void addPairs(Lookup& lk, int table, const Mp3CodeList& list) {
    lk.pairRoot[table] = uint32_t(lk.pairs.size());
    lk.pairs.resize(lk.pairs.size() + (1u << kPairIndexBits), 0);
    uint16_t* out = lk.pairs.data() + lk.pairRoot[table];
    const bool linbits = mp3Linbits(table) > 0;
    for (int i = 0; i < list.size * list.size; ++i) {
        const int x = i / list.size, y = i % list.size;
        if (linbits && (x == 15 || y == 15)) continue;
        const int signs = int(x != 0) + int(y != 0);
        const int length = list.lengths[size_t(i)] + signs;
        if (length > kPairIndexBits) continue;
        const int rest = kPairIndexBits - length;
        for (uint32_t s = 0; s < (1u << signs); ++s) {
            // The signs follow the code, x's first.
            const uint32_t sx = x ? (s >> (signs - 1)) & 1 : 0, sy = y ? s & 1 : 0;
            const auto e = uint16_t(length | (sx << 4 | uint32_t(x)) << 4 |
                                    (sy << 4 | uint32_t(y)) << 9);
            const uint32_t first = ((uint32_t(list.codes[size_t(i)]) << signs) | s) << rest;
            for (uint32_t j = 0; j < (1u << rest); ++j) out[first + j] = e;
        }
    }
}

std::unique_ptr<Lookup> buildLookup() {
    auto lk = std::make_unique<Lookup>();
    lk->entries.reserve(16384);
    lk->pairs.reserve(size_t(16) << kPairIndexBits);
    for (int t = 1; t < 32; ++t) {
        Mp3CodeList list = mp3BigValueCodes(t);
        if (list.size == 0) continue;
        // Tables 16..23 and 24..31 share their codes; only the linbits differ.
        int first = t >= 24 ? 24 : t >= 16 ? 16 : t;
        if (first != t) {
            lk->root[t] = lk->root[first];
            lk->rootBits[t] = lk->rootBits[first];
            lk->pairRoot[t] = lk->pairRoot[first];
            continue;
        }
        addTable(*lk, t, list, 10);
        addPairs(*lk, t, list);
    }
    addTable(*lk, 32, mp3QuadCodes(0), 6);
    addTable(*lk, 33, mp3QuadCodes(1), 4);
    addQuads(lk->quads[0], mp3QuadCodes(0));
    addQuads(lk->quads[1], mp3QuadCodes(1));
    for (int p = 0; p < 81; ++p)
        for (int k = 0, rest = p; k < 4; ++k, rest /= 3)
            lk->patterns[p][3 - k] = float(rest % 3 - 1);
    for (int v = 0; v < 16; ++v) {
        lk->signedPow43[v] = mp3Tables().pow43[v];
        lk->signedPow43[16 + v] = -mp3Tables().pow43[v];
    }
    return lk;
}

const Lookup& lookup() {
    static const std::unique_ptr<Lookup> lk = buildLookup();
    return *lk;
}

// Decodes one code word of table `slot`, returning its value.
inline uint32_t decodeCode(const Lookup& lk, Mp3BitReader& br, int slot) {
    const uint32_t* e = lk.entries.data();
    uint64_t w = br.window();
    int bits = lk.rootBits[slot];
    uint32_t v = e[lk.root[slot] + uint32_t(w >> (64 - bits))];
    int used = 0;
    while (v & kLink) {
        used += bits;
        bits = int((v >> 24) & 0x1F);
        v = e[(v & 0xFFFFFF) + uint32_t((w << used) >> (64 - bits))];
    }
    br.skip(used + int((v >> 8) & 0x1F));
    return v & 0xFF;
}

} // namespace

void decodeMp3Pair(Mp3BitReader& br, int table, int& x, int& y) {
    const Lookup& lk = lookup();
    if (mp3BigValueCodes(table).size == 0) {
        x = y = 0;
        return;
    }
    uint32_t v = decodeCode(lk, br, table);
    x = int(v >> 4);
    y = int(v & 15);
}

int decodeMp3Quad(Mp3BitReader& br, int table) {
    return int(decodeCode(lookup(), br, table ? 33 : 32));
}

namespace {

inline float withSign(float v, uint32_t sign) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ (sign << 31));
}

// Decodes big-value pairs of one table from line i up to `stop`, all in one band of gain
// `gain`. Returns the new bit position. Signs are applied without branches: they are as
// good as random, and so would be the branches.
template <bool kLinbits>
size_t decodePairs(const uint32_t* entries, uint32_t root, int rootBits, const uint16_t* pairs,
                   const float* signedPow43, int linbits, const uint8_t* data, size_t pos,
                   const float* pow43, float gain, float* xr, int i, int stop) {
    for (; i < stop; i += 2) {
        // One 64-bit window holds a whole pair: at most 19 bits of code, two times 13
        // linbits and two signs.
        Mp3BitReader at(data, pos);
        const uint64_t w = at.window();
        if (const uint32_t f = pairs[w >> (64 - kPairIndexBits)]) {
            // The common short codes: values and signs in one lookup. A negated power times
            // the gain is the product negated, as withSign gives it.
            pos += f & 15;
            xr[i] = signedPow43[(f >> 4) & 31] * gain;
            xr[i + 1] = signedPow43[f >> 9] * gain;
            continue;
        }
        uint32_t e = entries[root + uint32_t(w >> (64 - rootBits))];
        int used = 0;
        int bits = rootBits;
        while (e & kLink) {
            used += bits;
            bits = int((e >> 24) & 0x1F);
            e = entries[(e & 0xFFFFFF) + uint32_t((w << used) >> (64 - bits))];
        }
        used += int((e >> 8) & 0x1F);
        uint32_t x = (e >> 4) & 15, y = e & 15;
        if constexpr (kLinbits) {
            if (x == 15) {
                x += uint32_t((w << used) >> (64 - linbits));
                used += linbits;
            }
        }
        const uint32_t sx = uint32_t((w << used) >> 63) & uint32_t(x != 0);
        used += int(x != 0);
        if constexpr (kLinbits) {
            if (y == 15) {
                y += uint32_t((w << used) >> (64 - linbits));
                used += linbits;
            }
        }
        const uint32_t sy = uint32_t((w << used) >> 63) & uint32_t(y != 0);
        used += int(y != 0);
        pos += size_t(used);
        xr[i] = withSign(pow43[x] * gain, sx);
        xr[i + 1] = withSign(pow43[y] * gain, sy);
    }
    return pos;
}

} // namespace

int decodeMp3Spectrum(Mp3BitReader& br, size_t endBit, const Mp3SpectrumLayout& layout,
                      const Mp3BandGains& bands, float* xr) {
    const Lookup& lk = lookup();
    const uint32_t* entries = lk.entries.data();
    const float* pow43 = mp3Tables().pow43;
    const uint8_t* data = br.data();
    int i = 0;
    int band = 0;

    const int regionEnd[3] = {layout.region1Start, layout.region2Start, layout.bigValuesEnd};
    size_t pos = br.position();
    for (int r = 0; r < 3; ++r) {
        const int table = layout.table[r];
        const int stop = regionEnd[r];
        if (i >= stop) continue;
        if (mp3BigValueCodes(table).size == 0) {
            // Table 0 (and the unused 4 and 14) code nothing: the region is zero.
            for (; i < stop; ++i) xr[i] = 0.0f;
            continue;
        }
        const int linbits = mp3Linbits(table);
        const uint32_t root = lk.root[table];
        const int rootBits = lk.rootBits[table];
        const uint16_t* pairs = lk.pairs.data() + lk.pairRoot[table];
        // Band by band, so that the gain is fixed in the inner loop. Bands have even widths:
        // a pair never straddles two.
        while (i < stop) {
            while (i >= bands.end[band] && band + 1 < bands.count) ++band;
            const int end = std::min<int>(stop, std::max<int>(bands.end[band], i + 2));
            pos = linbits ? decodePairs<true>(entries, root, rootBits, pairs, lk.signedPow43,
                                              linbits, data, pos, pow43, bands.gain[band], xr,
                                              i, end)
                          : decodePairs<false>(entries, root, rootBits, pairs, lk.signedPow43, 0,
                                               data, pos, pow43, bands.gain[band], xr, i, end);
            i = end;
        }
    }

    // Count1 region: quadruples of -1, 0, 1 until the granule's bits run out. A quadruple
    // that runs past the end was not really coded and is dropped.
    const Quad* quads = lk.quads[layout.count1Table ? 1 : 0];
    while (i <= 572 && pos < endBit) {
        const Quad q = quads[Mp3BitReader(data, pos).window() >> (64 - kQuadIndexBits)];
        pos += q.bits;
        if (pos > endBit) break;
        const float* v = lk.patterns[q.pattern];
        if (i + 4 <= bands.end[band]) {
            // Within one band, as nearly every quadruple is.
            const float gain = bands.gain[band];
            for (int k = 0; k < 4; ++k) xr[i + k] = v[k] * gain;
            i += 4;
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            while (i >= bands.end[band] && band + 1 < bands.count) ++band;
            xr[i] = v[k] * bands.gain[band];
            ++i;
        }
    }
    br.setPosition(pos);
    const int nonzero = i;
    for (; i < 576; ++i) xr[i] = 0.0f;
    return nonzero;
}

} // namespace kav
