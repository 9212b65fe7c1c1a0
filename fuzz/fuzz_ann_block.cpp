// The announcement audio decoder on any coded bytes, in 8- and 12-bit mode: the same
// samples, bytes taken and checksum whether the bytes come whole or in pieces of any size,
// never a byte read past what it needs, and every sample given once the block is whole.
#include "delivery/packs/PredictiveBlockDecoder.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct Run {
    std::vector<int16_t> pcm;
    size_t consumed = 0;
    uint8_t checksum = 0;
    bool done = false;
};

Run decode(std::span<const uint8_t> coded, int64_t samples, bool twelveBit, size_t piece,
           size_t room) {
    kav::PredictiveBlockDecoder d(samples, twelveBit);
    Run run;
    std::vector<int16_t> out(room);
    size_t at = 0;
    while (!d.done()) {
        // At the end of the bytes, the bits already taken may still hold samples.
        const size_t n = std::min(piece, coded.size() - at);
        const auto step = d.decode(coded.subspan(at, n), out);
        check(step.consumed <= n && step.produced <= out.size());
        run.pcm.insert(run.pcm.end(), out.begin(), out.begin() + ptrdiff_t(step.produced));
        at += step.consumed;
        // A piece is left unused only when the output is full or the block is done.
        check(step.consumed == n || step.produced == out.size() || d.done());
        if (n == 0 && step.produced == 0) break;
    }
    run.consumed = at;
    run.checksum = d.checksum();
    run.done = d.done();
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const bool twelveBit = data[0] & 1;
    const int64_t samples = int64_t(data[1]) | int64_t(data[2]) << 8;
    const size_t piece = size_t(data[3] % 17) + 1;
    const std::span<const uint8_t> coded(data + 4, size - 4);

    const Run whole = decode(coded, samples, twelveBit, coded.size() + 1, size_t(samples) + 1);
    const Run pieces = decode(coded, samples, twelveBit, piece, size_t(data[0] >> 1) % 9 + 1);
    check(whole.pcm == pieces.pcm);
    check(whole.consumed == pieces.consumed && whole.checksum == pieces.checksum);
    check(whole.done == (int64_t(whole.pcm.size()) == samples));
    uint32_t sum = 0x7D;
    for (size_t i = 0; i < whole.consumed; ++i) sum += coded[i];
    check(uint8_t(sum) == whole.checksum);
    // 8-bit samples are multiples of 128, 12-bit ones of 16.
    for (int16_t s : whole.pcm) check(s % (twelveBit ? 16 : 128) == 0);
    return 0;
}
