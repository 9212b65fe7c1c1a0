// Any samples and any settings through the processing chain: the rate converters, the
// item and device filters and the tempo filter must neither crash nor invoke undefined
// behaviour, the limiter must hold its ceiling whatever comes in, and the output's one pass
// over each block must agree with the conversion and the meter apart.
#include "audio/SampleConvert.h"
#include "audio/SourceRef.h"
#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/ChannelConverter.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/GainFilter.h"
#include "audio/dsp/Level.h"
#include "audio/dsp/PeakLimiter.h"
#include "audio/resample/Resample.h"
#include "audio/resample/TempoFilter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace kav;

// The fuzz bytes as samples, repeated; zeros before frame 0. Whole runs are copied, so
// the source costs little beside the filters it feeds.
class BytesSource final : public AudioSource {
public:
    BytesSource(int32_t rate, int channels, const std::vector<Sample>& data, int64_t length)
        : AudioSource(rate, channels, kWidePeak), data_(data), length_(length) {}
    void read(std::span<Sample> out) override {
        const auto ch = int64_t(channels());
        const auto frames = int64_t(out.size()) / ch;
        Sample* to = out.data();
        int64_t left = frames * ch;
        // Frames before 0 are silence.
        if (position_ < 0) {
            const int64_t silent = std::min(-position_, frames) * ch;
            std::fill(to, to + silent, 0);
            to += silent;
            left -= silent;
        }
        if (data_.empty()) {
            std::fill(to, to + left, 0);
        } else {
            const auto size = int64_t(data_.size());
            int64_t at = std::max<int64_t>(position_, 0) * ch % size;
            while (left > 0) {
                const int64_t n = std::min(left, size - at);
                std::copy(data_.data() + at, data_.data() + at + n, to);
                to += n;
                left -= n;
                at = 0;
            }
        }
        position_ += frames;
    }
    int64_t position() const override { return position_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override { position_ = frame; }

private:
    const std::vector<Sample>& data_;
    int64_t length_;
    int64_t position_ = 0;
};

// A cursor over bytes it does not own. Once they run out it gives zeros, so even an empty input
// yields a full set of settings.
struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t next() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
};

// The output's one pass over a block gives what the conversion and the meter give apart.
void outputAgrees(std::span<const Sample> block, int channels) {
    static std::vector<int16_t> one(size_t(kMaxReadFrames) * 3), two(one.size());
    std::array<int8_t, 8> levels{}, apart{};
    samplesToPcm16WithLevels(block, channels, one.data(), levels);
    samplesToPcm16Saturated(block, two.data());
    for (int c = 0; c < channels; ++c)
        apart[size_t(c)] = int8_t(measureChannelLevel(block, channels, c));
    const auto used = one.begin() + ptrdiff_t(block.size());
    if (levels != apart || !std::equal(one.begin(), used, two.begin())) std::abort();
}

void readAll(AudioSource& s, int64_t frames, Bytes& b, int32_t ceiling, bool limited) {
    // Made once: a fresh 8192-frame buffer for every read was a large part of each run.
    static std::vector<Sample> buf(size_t(kMaxReadFrames) * 3);
    for (int64_t done = 0; done < frames;) {
        const int64_t n = std::min<int64_t>(frames - done, 1 + (b.next() << 5 | b.next() >> 3));
        const std::span<Sample> piece(buf.data(), size_t(n) * size_t(s.channels()));
        s.read(piece);
        if (limited)
            for (Sample v : piece)
                if (v > ceiling) std::abort();
        outputAgrees(piece, s.channels());
        done += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int32_t rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 196000};
    Bytes b{data, size};
    const int32_t inRate = rates[b.next() % 9];
    // Rate conversion is most of the cost of a run: inputs that leave the rate as it is
    // (the top bit clear) explore the filters behind it at several times the pace.
    const uint8_t rateByte = b.next();
    const int32_t outRate = rateByte & 0x80 ? rates[(rateByte & 0x7F) % 9] : inRate;
    const int channels = 1 + b.next() % 3;
    const Db left = Db(int8_t(b.next())), right = Db(int8_t(b.next()));
    const Db bass = Db(int8_t(b.next())), treble = Db(int8_t(b.next()));
    const Db threshold = Db(int8_t(b.next()));
    const int ratio = b.next() % 8;
    const int32_t ceiling = int32_t(b.next()) << 12 | 1;
    const double speed = (int(b.next()) - 128) / 16.0;
    const int shift = b.next() % 32; // how loud the samples are
    // A seek starts every block of the chain again, as costly as the first start: the
    // input chooses whether to take that path, so the others run at twice the pace.
    const bool seekChain = b.next() & 1;
    std::vector<Sample> samples(b.n / 4);
    for (Sample& s : samples) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | b.next();
        s = Sample(v) >> shift;
    }
    auto source = [&] {
        return SourceRef::make<BytesSource>(inRate, channels, samples,
                                            int64_t(samples.size()) / channels + 5000);
    };

    SourceRef chain = convertChannels(source(), 2);
    chain = SourceRef::make<GainFilter>(chain, left, right);
    chain = resampleTo(chain, outRate);
    chain = makeActiveEq(chain, bass, treble);
    chain = makeCompressor(chain, threshold, ratio);
    chain = makeLimiter(chain, ceiling);
    Bytes pieces{data, size};
    // The filters start by reading several blocks of 35 to 45 ms ahead: the reads go a
    // little past one block (and its nextBlock) and no further, since every frame past
    // that costs the whole chain again under the sanitizers without reaching new code.
    const int64_t block = int64_t(outRate) * 40 / 1000 + 1;
    readAll(*chain, std::min<int64_t>(2500, block), pieces, ceiling, true);
    if (seekChain) {
        chain->seek(int64_t(samples.size() % 777));
        readAll(*chain, std::min<int64_t>(1200, block), pieces, ceiling, true);
    }

    SourceRef tempo = makeTempo(source(), 500, speed, -speed);
    readAll(*tempo, 1000, pieces, 0, false);
    tempo->seek(int64_t(samples.size() % 333));
    readAll(*tempo, 1000, pieces, 0, false);
    (void)tempo->position();
    (void)tempo->length();
    return 0;
}
