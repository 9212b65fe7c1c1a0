// The announcement audio decoder against the format's coder (written in the tests): the
// same samples whatever the pieces the coded bytes come in, not a byte read past the block,
// and the block checksum of what it read.
#include "delivery/packs/PredictiveBlockDecoder.h"
#include "tests/delivery/PackTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace kav {
namespace {

struct Decoded {
    std::vector<int16_t> pcm;
    size_t consumed = 0;
    uint8_t checksum = 0;
};

// Feeds the bytes in pieces of `piece` bytes (and a spare byte after them that must stay
// unread), into an output buffer of `room` samples.
Decoded decodeInPieces(const std::vector<uint8_t>& coded, size_t samples, bool twelveBit,
                       size_t piece, size_t room) {
    std::vector<uint8_t> bytes = coded;
    bytes.push_back(0xEE);
    PredictiveBlockDecoder d(int64_t(samples), twelveBit);
    Decoded out;
    std::vector<int16_t> buffer(room);
    size_t at = 0;
    while (!d.done() && at < bytes.size()) {
        const size_t n = std::min(piece, bytes.size() - at);
        size_t used = 0;
        for (;;) {
            const auto step = d.decode(std::span(bytes).subspan(at + used, n - used), buffer);
            out.pcm.insert(out.pcm.end(), buffer.begin(),
                           buffer.begin() + ptrdiff_t(step.produced));
            used += step.consumed;
            if (step.produced < buffer.size() || d.done()) break;
        }
        at += used;
        if (used < n) break; // the block ended inside this piece
    }
    out.consumed = at;
    out.checksum = d.checksum();
    return out;
}

uint8_t checksumOf(const std::vector<uint8_t>& coded) {
    uint32_t sum = 125;
    for (uint8_t b : coded) sum += b;
    return uint8_t(sum);
}

TEST(PredictiveBlockDecoderTest, GivesTheCodersSamplesWhateverThePieces) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-40, 40);
    struct Signal {
        const char* name;
        bool twelveBit;
        std::vector<int32_t> values;
    };
    std::vector<Signal> signals;
    for (bool twelve : {false, true}) {
        const double amplitude = twelve ? 2047 : 127;
        const size_t n = twelve ? 5003 : 4999; // not a whole number of groups
        std::vector<int32_t> tone(n), noisy(n), edges(n);
        for (size_t i = 0; i < n; ++i) {
            tone[i] = int32_t(std::lround(amplitude * std::sin(double(i) * 0.05)));
            noisy[i] = std::clamp(int32_t(tone[i] / 2 + noise(random) * (twelve ? 20 : 1)),
                                  int32_t(-amplitude - 1), int32_t(amplitude));
            edges[i] = (i / 3) % 2 ? int32_t(amplitude) : int32_t(-amplitude - 1);
        }
        signals.push_back({twelve ? "12-bit tone" : "8-bit tone", twelve, tone});
        signals.push_back({twelve ? "12-bit noise" : "8-bit noise", twelve, noisy});
        signals.push_back({twelve ? "12-bit square" : "8-bit square", twelve, edges});
    }
    signals.push_back({"one sample", false, {5}});
    for (const Signal& s : signals) {
        SCOPED_TRACE(s.name);
        const test::CodedBlock coded = test::codeBlock(s.values, s.twelveBit);
        for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(4096)}) {
            for (size_t room : {size_t(1), size_t(5), size_t(4096)}) {
                SCOPED_TRACE(testing::Message() << "piece " << piece << " room " << room);
                const Decoded d =
                    decodeInPieces(coded.coded, s.values.size(), s.twelveBit, piece, room);
                ASSERT_EQ(d.pcm, coded.pcm);
                EXPECT_EQ(d.consumed, coded.coded.size());
                EXPECT_EQ(d.checksum, checksumOf(coded.coded));
            }
        }
    }
}

TEST(PredictiveBlockDecoderTest, ABlockOfNoSamplesReadsNothing) {
    PredictiveBlockDecoder d(0, false);
    EXPECT_TRUE(d.done());
    std::vector<uint8_t> in{1, 2, 3};
    std::vector<int16_t> out(4);
    EXPECT_EQ(d.decode(in, out).consumed, 0u);
    EXPECT_EQ(d.checksum(), 125);
}

TEST(PredictiveBlockDecoderTest, ResidualsOfEveryWidthDecodeAsTheyWereCoded) {
    // One group per width: the largest and smallest residual of w bits each, from silence.
    for (int w = 1; w <= 15; ++w) {
        SCOPED_TRACE(w);
        test::BitWriter bits;
        bits.put(uint32_t(w), 4);
        bits.put((1u << w) - 1, w); // v = 2^(w-1) - 1
        for (int i = 1; i < 8; ++i) bits.put(0, w);
        PredictiveBlockDecoder d(8, true);
        std::vector<int16_t> out(8);
        ASSERT_EQ(d.decode(bits.bytes, out).produced, 8u);
        EXPECT_EQ(out[0], int16_t(uint16_t(16 * ((1 << (w - 1)) - 1))));
    }
}

} // namespace
} // namespace kav
