// Any samples and any settings through the processing chain: the rate converters, the
// item and device filters and the tempo filter must neither crash nor invoke undefined
// behaviour, and the limiter must hold its ceiling whatever comes in.
#include "audio/SourceRef.h"
#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/ChannelConverter.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/GainFilter.h"
#include "audio/dsp/PeakLimiter.h"
#include "audio/resample/Resample.h"
#include "audio/resample/TempoFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace kav;

// The fuzz bytes as samples, repeated; zeros before frame 0.
class BytesSource final : public AudioSource {
public:
    // The length is a frame count of its own, not tied to how many samples there are.
    BytesSource(int32_t rate, int channels, std::vector<Sample> data, int64_t length)
        : AudioSource(rate, channels, kWidePeak), data_(std::move(data)), length_(length) {}
    // Fills whole interleaved frames and does not stop at length_. The sample index wraps round
    // the data: with 2 channels, frame 3, channel 1 and 5 samples it is (3 * 2 + 1) % 5 = 2. The
    // test for empty data also keeps the modulo from dividing by zero.
    void read(std::span<Sample> out) override {
        const size_t ch = size_t(channels());
        for (size_t f = 0; f < out.size() / ch; ++f, ++position_)
            for (size_t c = 0; c < ch; ++c)
                out[f * ch + c] =
                    position_ < 0 || data_.empty()
                        ? 0
                        : data_[size_t(position_ * int64_t(ch) + int64_t(c)) % data_.size()];
    }
    int64_t position() const override { return position_; }
    int64_t length() const override { return length_; }
    void seek(int64_t frame) override { position_ = frame; }

private:
    std::vector<Sample> data_;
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

void readAll(AudioSource& s, int64_t frames, Bytes& b, int32_t ceiling, bool limited) {
    std::vector<Sample> buf(size_t(kMaxReadFrames) * size_t(s.channels()));
    for (int64_t done = 0; done < frames;) {
        // Two zero bytes give a piece of 1 frame and two of 255 give 8192, before the cut to the
        // frames left. The minimum of 1 keeps the loop moving when the bytes have run out.
        const int64_t n = std::min<int64_t>(frames - done, 1 + (b.next() << 5 | b.next() >> 3));
        const std::span<Sample> piece(buf.data(), size_t(n) * size_t(s.channels()));
        s.read(piece);
        if (limited)
            for (Sample v : piece)
                if (v > ceiling) std::abort();
        done += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The two modulo 9 picks below must match the number of rates here.
    static const int32_t rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 96000, 196000};
    Bytes b{data, size};
    const int32_t inRate = rates[b.next() % 9], outRate = rates[b.next() % 9];
    const int channels = 1 + b.next() % 3;
    const Db left = Db(int8_t(b.next())), right = Db(int8_t(b.next()));
    const Db bass = Db(int8_t(b.next())), treble = Db(int8_t(b.next()));
    const Db threshold = Db(int8_t(b.next()));
    const int ratio = b.next() % 8;
    // The low bit keeps the ceiling above zero: byte 0 gives 1, byte 255 gives 1044481.
    const int32_t ceiling = int32_t(b.next()) << 12 | 1;
    // Runs from -8.0 for byte 0 through 0 for byte 128 to 7.9375 for byte 255.
    const double speed = (int(b.next()) - 128) / 16.0;
    const int shift = b.next() % 32; // how loud the samples are
    std::vector<Sample> samples(b.n / 4);
    for (Sample& s : samples) {
        uint32_t v = 0;
        // The first byte is the highest: 0, 1, 2, 3 make 66051, which a shift of 8 turns into 258.
        for (int k = 0; k < 4; ++k) v = v << 8 | b.next();
        s = Sample(v) >> shift;
    }
    // Each call builds a new source at frame 0, so the chain and the tempo filter do not share a
    // read position.
    auto source = [&] {
        return SourceRef::make<BytesSource>(inRate, channels, samples,
                                            int64_t(samples.size()) / channels + 5000);
    };

    SourceRef chain = convertChannels(source(), 2);
    chain = SourceRef::make<GainFilter>(chain, left, right);
    chain = resampleTo(chain, outRate);
    chain = makeActiveEq(chain, bass, treble);
    chain = makeCompressor(chain, threshold, ratio);
    // The limiter comes last, so the ceiling is checked after every stage that can raise the
    // level.
    chain = makeLimiter(chain, ceiling);
    // Starts again at the first input byte, because the samples have used up b; the four readAll()
    // calls share this cursor.
    Bytes pieces{data, size};
    readAll(*chain, 2500, pieces, ceiling, true);
    // Goes back to a frame from 0 to 776 after 2500 were read, so the ceiling must also hold after
    // a seek.
    chain->seek(int64_t(samples.size() % 777));
    readAll(*chain, 1200, pieces, ceiling, true);

    SourceRef tempo = makeTempo(source(), 500, speed, -speed);
    // No limiter in this path, so the ceiling of 0 is not looked at.
    readAll(*tempo, 1000, pieces, 0, false);
    tempo->seek(int64_t(samples.size() % 333));
    readAll(*tempo, 1000, pieces, 0, false);
    (void)tempo->position();
    (void)tempo->length();
    return 0;
}
