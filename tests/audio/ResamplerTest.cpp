// Sample-rate conversion: ratios, stages, exact lengths and positions, the integer
// arithmetic against a plain reference, and what happens to tones.
#include "audio/resample/Resampler.h"
#include "TestSources.h"
#include "audio/dsp/ChannelConverter.h"
#include "audio/resample/PolyphaseDesign.h"
#include "audio/resample/Resample.h"
#include "audio/resample/ResamplingSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace kav {
namespace {

using test::bufferSource;
using test::channelOf;
using test::dB;
using test::fitTone;
using test::readFrames;
using test::sineSource;

// The ratio is up / down, output over input, and a small approximate one wins over the exact one.
// For 8000 to 44100 the exact ratio is 441/80, but 2/11 = 0.1818 is already within 0.001 of
// 8000/44100 = 0.1814, so 11/2 is expected.
TEST(RateRatio, FirstRatioWithinAThousandth) {
    struct Case {
        int32_t in, out;
        int up, down;
    } cases[] = {{22050, 44100, 2, 1},   {44100, 48000, 37, 34}, {8000, 44100, 11, 2},
                 {48000, 44100, 34, 37}, {44100, 44100, 1, 1},   {96000, 44100, 17, 37},
                 {48000, 16000, 1, 3},   {11025, 44100, 4, 1}};
    for (const Case& c : cases) {
        const RateRatio r = findRateRatio(c.in, c.out);
        EXPECT_EQ(r.up, c.up) << c.in << " -> " << c.out;
        EXPECT_EQ(r.down, c.down) << c.in << " -> " << c.out;
    }
}

TEST(Resample, TwoStagesOnlyBelowAQuarterOfTheInputRate) {
    // 8000 is a sixth of 48000, so the work is split through 16000, twice the target. The returned
    // object is the last stage and its input() is the first.
    SourceRef twoStage = resampleTo(sineSource(48000, 1, 440, 1000, 48000), 8000);
    ASSERT_EQ(twoStage->sampleRate(), 8000);
    auto* outer = dynamic_cast<Resampler*>(twoStage.get());
    ASSERT_NE(outer, nullptr);
    auto* inner = dynamic_cast<Resampler*>(outer->input().get());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->sampleRate(), 16000);

    // 11025 is exactly a quarter of 44100, which still counts as a single stage.
    SourceRef single = resampleTo(sineSource(44100, 1, 440, 1000, 44100), 11025);
    auto* one = dynamic_cast<Resampler*>(single.get());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(dynamic_cast<Resampler*>(one->input().get()), nullptr);
}

TEST(Resample, SourcesThatNeedNothingOrFailedComeBackAsTheyAre) {
    SourceRef same = sineSource(44100, 2, 440, 1000, 100);
    // Pointer equality shows that no wrapper was added. For a failed source this also means the
    // caller still sees the original status.
    EXPECT_EQ(resampleTo(same, 44100).get(), same.get());
    auto failed =
        std::make_shared<test::FunctionSource>(22050, 1, 10, [](int64_t, int) { return 1; });
    failed->fail(SourceStatus::notOpened);
    SourceRef f(failed);
    EXPECT_EQ(resampleTo(f, 44100).get(), f.get());
    EXPECT_EQ(conform(f, 44100, 2).get(), f.get());
    // An output rate of 0 cannot be converted to, so a different source comes back that carries
    // badFormat and reports 44100 Hz.
    SourceRef bad = resampleTo(sineSource(22050, 1, 440, 1000, 100), 0);
    EXPECT_EQ(bad->status(), SourceStatus::badFormat);
    EXPECT_EQ(bad->sampleRate(), 44100);
}

// The filter runs once per channel, so mono is resampled before it is doubled and stereo is mixed
// down before it is resampled. The nesting of the returned objects shows the order: the outermost
// one is applied last.
TEST(Resample, ConformWorksOnTheSmallerChannelCount) {
    SourceRef up = conform(sineSource(22050, 1, 440, 1000, 22050), 44100, 2);
    ASSERT_EQ(up->channels(), 2);
    ASSERT_EQ(up->sampleRate(), 44100);
    auto* conv = dynamic_cast<ChannelConverter*>(up.get());
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(conv->input()->channels(), 1);
    EXPECT_NE(dynamic_cast<Resampler*>(conv->input().get()), nullptr);

    SourceRef down = conform(sineSource(48000, 2, 440, 1000, 48000), 44100, 1);
    ASSERT_EQ(down->channels(), 1);
    auto* res = dynamic_cast<Resampler*>(down.get());
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->input()->channels(), 1);
}

TEST(Resampler, LengthAndPositionInOutputFrames) {
    Resampler r(sineSource(22050, 1, 440, 1000, 22051), 44100);
    // The ratio is 2/1, so an odd input length of 22051 gives exactly twice as many frames.
    EXPECT_EQ(r.length(), 44102);
    EXPECT_EQ(r.position(), 0);
    EXPECT_EQ(r.peak(), 2 * kPcmPeak);
    readFrames(r, 4410, 1000);
    EXPECT_EQ(r.position(), 4410);
    r.seek(1000);
    EXPECT_EQ(r.position(), 1000);

    // 44100 -> 48000 (37/34): the position is the output frame of the input frame under
    // the filter's centre, so it can trail the frames read by less than L/M.
    Resampler up(sineSource(44100, 2, 440, 1000, 441000), 48000);
    // Whole groups of 34 input frames give 37 output frames each, and the rest is rounded down:
    // 12970 groups give 479890 and the remaining 20 frames give 740 / 34 = 21, in all 479911.
    EXPECT_EQ(up.length(), 441000 / 34 * 37 + 441000 % 34 * 37 / 34);
    for (int64_t read = 0; read < 20000; read += 4800) {
        readFrames(up, 4800, 4800);
        EXPECT_LE(up.position(), read + 4800);
        // L/M is about 1.09 here, so a lag below that is at most 2 whole frames.
        EXPECT_GE(up.position(), read + 4800 - 2);
    }
    // Reading past the end goes on with zeros and the position keeps growing.
    Resampler shortOne(sineSource(8000, 1, 440, 1000, 800), 44100);
    // 800 input frames at 11/2 give 4400 output frames. The filter reaches 31 input frames past
    // its centre, about 170 output frames, so everything from 5000 on must be exactly zero.
    EXPECT_EQ(shortOne.length(), 800 / 2 * 11);
    const auto tailFrames = readFrames(shortOne, 8000);
    EXPECT_GE(shortOne.position(), 7990);
    for (size_t i = 5000; i < tailFrames.size(); ++i) EXPECT_EQ(tailFrames[i], 0);
}

// Direct convolution from the tap table: output k sits at input time k M / L.
std::vector<Sample> referenceResample(const std::vector<Sample>& x, int channels, int32_t in,
                                      int32_t out, int64_t frames) {
    // The taps come from the same design functions the library offers, so this reference checks
    // the arithmetic and not the filter's shape, which the tone tests cover. Each phase has 63
    // taps in a row of 64 entries, hence the index phase * 64 + n.
    const RateRatio r = findRateRatio(in, out);
    const auto taps = polyphaseTaps(r.up, 63, 64, resampleCutoff(in, out, ResampleMode::normal),
                                    resampleBeta(in, out));
    const int64_t inFrames = int64_t(x.size()) / channels;
    std::vector<Sample> y(size_t(frames * channels));
    for (int64_t k = 0; k < frames; ++k) {
        // The quotient picks the input frame under the filter's centre and the remainder picks the
        // phase. For 37/34 and k = 2, 68 / 37 gives centre 1 and phase 31.
        const int64_t centre = k * r.down / r.up;
        const int phase = int(k * r.down % r.up);
        for (int c = 0; c < channels; ++c) {
            // The sum is kept in two parts, taps 0 to 31 and 32 to 62, because each part loses its
            // lowest bit separately below. Parts of 1 and 1 give 0 that way, while halving their
            // sum would give 1, and the comparison with the kernels is bit for bit.
            int64_t first = 0, second = 0;
            for (int n = 0; n < 63; ++n) {
                // The window covers 31 frames on either side of the centre. Frames before the
                // start or after the end count as zero.
                const int64_t i = centre - 31 + n;
                const int64_t v = i >= 0 && i < inFrames ? x[size_t(i * channels + c)] : 0;
                (n < 32 ? first : second) += v * taps[size_t(phase * 64 + n)];
            }
            // With the halving above, the total shift is 16 bits; adding 1 << 14 before the last
            // 15 rounds to nearest.
            y[size_t(k * channels + c)] = Sample(((first >> 1) + (second >> 1) + (1 << 14)) >> 15);
        }
    }
    return y;
}

// Runs each test once per kernel. Both demand identical samples, not close ones, so a kernel that
// rounds differently fails.
class ResamplerKernels : public ::testing::TestWithParam<PolyphaseEngine::Kernel> {};

TEST_P(ResamplerKernels, MatchPlainConvolutionOnRandomInput) {
    // Within 15 bits the block shift stays 0 and the arithmetic is plain convolution.
    // One case runs past the first move of the history (32768 frames in).
    const struct {
        int32_t in, out;
        int channels;
        int64_t inFrames;
    } cases[] = {{22050, 44100, 2, 9000},
                 {48000, 44100, 2, 34000},
                 {8000, 44100, 1, 3000},
                 {44100, 48000, 1, 12000},
                 {96000, 44100, 1, 20000}};
    for (const auto& c : cases) {
        const int64_t inFrames = c.inFrames;
        // The rate serves as the seed, so each case has its own data and repeats exactly from run
        // to run.
        const auto x = test::randomSamples(uint32_t(c.in), size_t(inFrames * c.channels), 16000);
        Resampler r(bufferSource(c.in, c.channels, x), c.out);
        r.engine().limitKernel(GetParam());
        // The extra 100 frames compare the filter's tail, where the input has run out and zeros
        // take its place.
        const int64_t frames = r.length() + 100;
        std::vector<Sample> got(size_t(frames * c.channels));
        // Uneven read sizes cross every refill boundary at a different point.
        std::mt19937 rng(7);
        for (int64_t at = 0; at < frames;) {
            const int64_t n = std::min<int64_t>(1 + rng() % 3000, frames - at);
            r.read(std::span(got.data() + at * c.channels, size_t(n * c.channels)));
            at += n;
        }
        const auto want = referenceResample(x, c.channels, c.in, c.out, frames);
        ASSERT_EQ(got.size(), want.size());
        // Mismatches are counted so that a broken kernel gives one message per case instead of
        // thousands.
        size_t bad = 0;
        for (size_t i = 0; i < got.size(); ++i) bad += got[i] != want[i];
        EXPECT_EQ(bad, 0u) << c.in << " -> " << c.out;
    }
}

TEST_P(ResamplerKernels, AgreeOnLoudMaterial) {
    // Loud material: a new block shift at every refill, and samples that round up to
    // 32768, which only the 32-bit loop can take.
    auto x = test::randomSamples(11, 2 * 60000, 0x3FFFFF);
    // Every 20000 samples the material gets one bit quieter, going through shifts of 0 to 5 over
    // the 120000 samples.
    for (size_t i = 0; i < x.size(); ++i) x[i] >>= (i / 20000) % 9;
    // A block whose peak is 65535 gets a shift of 1, and 65535 itself becomes 32768.
    for (size_t i = 60000; i < x.size(); ++i) x[i] = x[i] % 60000;
    // The other samples from index 60000 on lie within 59999 either way, so this one is the peak
    // of its block. As stereo it sits in frame 50000, and the 48000 Hz run gets there because
    // 50000 output frames use about 54400 input frames.
    x[100001] = 65535;
    for (auto [in, ch] : {std::pair{48000, 2}, std::pair{22050, 1}}) {
        Resampler wide(bufferSource(in, ch, x, 0x3FFFFF), 44100);
        wide.engine().limitKernel(PolyphaseEngine::Kernel::wide);
        Resampler other(bufferSource(in, ch, x, 0x3FFFFF), 44100);
        other.engine().limitKernel(GetParam());
        EXPECT_EQ(readFrames(wide, 50000), readFrames(other, 50000)) << in;
    }
}

INSTANTIATE_TEST_SUITE_P(Each, ResamplerKernels,
                         ::testing::Values(PolyphaseEngine::Kernel::wide,
                                           PolyphaseEngine::Kernel::narrow,
                                           PolyphaseEngine::Kernel::lanes,
                                           PolyphaseEngine::Kernel::narrowAvx2,
                                           PolyphaseEngine::Kernel::lanesAvx2,
                                           PolyphaseEngine::Kernel::lanesAvx512));

TEST_P(ResamplerKernels, SameSamplesAndPositionsWhateverTheReadSizes) {
    // Loud material changes the block shift from refill to refill. Every read size gives
    // the samples of one whole-stream read, and after each read the position that stream
    // has at that frame; sizes below and above the run made ahead, and uneven ones.
    auto x = test::randomSamples(11, 2 * 60000, 0x3FFFFF);
    for (size_t i = 0; i < x.size(); ++i) x[i] >>= (i / 20000) % 9;
    const struct {
        int32_t in, out;
        int channels;
    } cases[] = {{48000, 44100, 2}, {22050, 44100, 1}, {8000, 44100, 1}, {44100, 48000, 2}};
    constexpr int64_t kFrames = 50000;
    for (const auto& c : cases) {
        auto converter = [&] {
            auto r =
                std::make_unique<Resampler>(bufferSource(c.in, c.channels, x, 0x3FFFFF), c.out);
            r->engine().limitKernel(GetParam());
            return r;
        };
        auto whole = converter();
        const auto want = readFrames(*whole, kFrames, kFrames);
        // The position after frame f, from single-frame reads.
        std::vector<int64_t> positions;
        auto single = converter();
        for (int64_t f = 0; f < kFrames; ++f) {
            readFrames(*single, 1);
            positions.push_back(single->position());
        }
        for (int64_t piece : {int64_t(0), int64_t(1), int64_t(441), int64_t(1260),
                              int64_t(4410), int64_t(8192), int64_t(20000)}) {
            auto r = converter();
            std::vector<Sample> got(want.size());
            std::mt19937 rng{uint32_t(piece)};
            for (int64_t at = 0; at < kFrames;) {
                // Piece 0: uneven sizes, on both sides of the run made ahead.
                const int64_t n =
                    std::min(piece ? piece : 1 + int64_t(rng() % 20000), kFrames - at);
                r->read(std::span(got.data() + at * c.channels, size_t(n * c.channels)));
                at += n;
                ASSERT_EQ(r->position(), positions[size_t(at - 1)])
                    << c.in << " -> " << c.out << " piece " << piece << " at " << at;
            }
            EXPECT_EQ(got, want) << c.in << " -> " << c.out << " piece " << piece;
        }
    }
}

TEST(Resampler, SeekGivesTheSamplesOfAContinuousRun) {
    // A peak of 20000 stays within 15 bits, so the block shift is 0 and the samples do not depend
    // on where a refill begins. Louder input could round differently after a seek.
    const auto x = test::randomSamples(5, 30000, 20000);
    Resampler whole(bufferSource(22050, 1, x), 44100);
    const auto all = readFrames(whole, 50000);
    // At 2/1 the odd positions start on the second phase, so the seek has to restore the phase as
    // well as the input frame.
    for (int64_t f : {0, 1, 777, 20001, 49000}) {
        Resampler r(bufferSource(22050, 1, x), 44100);
        r.seek(f);
        const auto part = readFrames(r, 1000);
        for (int64_t i = 0; i < 1000 && f + i < 50000; ++i)
            ASSERT_EQ(part[size_t(i)], all[size_t(f + i)]) << f;
    }
}

// Frequency at which a tone of `hz` comes out: output frame k is input frame k M / L of
// each stage, and L / M only approximates the rates' ratio (to within 0.001).
double convertedHz(const AudioSource& out, double hz, int32_t inRate) {
    // Follows input() from the last stage back to the first source that is not a Resampler,
    // multiplying M / L on the way. A 1000 Hz tone going from 8000 to 44100 gives 1000 / 8000 * 2
    // / 11 * 44100 = 1002.3 Hz.
    double factor = 1;
    for (const AudioSource* s = &out; auto* r = dynamic_cast<const Resampler*>(s);
         s = r->input().get())
        factor *= double(r->down()) / r->up();
    return hz / inRate * factor * out.sampleRate();
}

struct ToneCase {
    int32_t rate;
    double passHz; // a tone in the pass band
    // Stop tones lie above 22050 Hz, half the output rate. Unfiltered, 23500 Hz would fold back to
    // about 20600 Hz and 30000 Hz to about 14100 Hz.
    double stopHz; // a tone in the stop band (its alias must vanish), 0 for none
};

class ResamplerTones : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ResamplerTones, FrequencyAndAmplitudeKeptAliasesSuppressed) {
    const ToneCase c = GetParam();
    // More than 15 bits can hold, so these tones also go through the block shift.
    const double amplitude = 300000;
    const int64_t inFrames = c.rate; // one second
    // The source lasts two seconds for one second of output, so its end stays out of the
    // measurement.
    SourceRef out =
        resampleTo(sineSource(c.rate, 2, c.passHz, amplitude, inFrames + c.rate), 44100);
    ASSERT_EQ(out->sampleRate(), 44100);
    const auto frames = readFrames(*out, 44100);
    const double hz = convertedHz(*out, c.passHz, c.rate);
    // The worst case is 8000 Hz, where 5.5125 / 5.5 puts the tone 0.23 percent high; this
    // tolerance only just admits it.
    EXPECT_NEAR(hz / c.passHz, 1.0, 0.0025);
    for (int ch = 0; ch < 2; ++ch) {
        // Skip the start; fit over the middle.
        std::vector<double> x = channelOf(frames, 2, ch);
        x = std::vector<double>(x.begin() + 4410, x.begin() + 4410 + 30000);
        const auto fit = fitTone(x, hz, 44100);
        const double ripple = c.rate < 44100 ? 0.1 : 0.05;
        EXPECT_NEAR(dB(fit.amplitude / amplitude), 0, ripple) << c.rate;
        // Images, aliases and rounding together stay far below the tone.
        EXPECT_LT(dB(fit.residualRms * std::sqrt(2.0) / amplitude), c.rate < 44100 ? -45 : -60)
            << c.rate;
    }
    if (c.stopHz > 0) {
        SourceRef stop =
            resampleTo(sineSource(c.rate, 1, c.stopHz, amplitude, 2 * inFrames), 44100);
        const auto y = channelOf(readFrames(*stop, 44100), 1, 0);
        const std::vector<double> mid(y.begin() + 4410, y.begin() + 4410 + 30000);
        // No fit is needed here: whatever is left of a stop tone is unwanted, so the whole level
        // counts.
        EXPECT_LT(dB(test::rms(mid) * std::sqrt(2.0) / amplitude), -50)
            << c.rate << " " << c.stopHz;
    }
}

INSTANTIATE_TEST_SUITE_P(To44100, ResamplerTones,
                         ::testing::Values(ToneCase{8000, 1000, 0}, ToneCase{11025, 3000, 0},
                                           ToneCase{22050, 5000, 0}, ToneCase{32000, 12000, 0},
                                           ToneCase{48000, 15000, 23500},
                                           ToneCase{96000, 10000, 30000}));

TEST(Resampler, TwoStagesDownTo8000) {
    const double amplitude = 300000;
    SourceRef pass = resampleTo(sineSource(48000, 1, 1000, amplitude, 96000), 8000);
    const auto x = channelOf(readFrames(*pass, 8000), 1, 0);
    // Skips the first 100 ms, where the filters of both stages are still filling.
    const auto fit = fitTone(std::vector<double>(x.begin() + 800, x.end()),
                             convertedHz(*pass, 1000, 48000), 8000);
    EXPECT_NEAR(dB(fit.amplitude / amplitude), 0, 0.1);
    EXPECT_LT(dB(fit.residualRms * std::sqrt(2.0) / amplitude), -45);
    // 6000 Hz is below half of the intermediate 16000 Hz but above half of 8000 Hz, so the second
    // stage has to remove it; otherwise it would fold to about 2000 Hz.
    SourceRef stop = resampleTo(sineSource(48000, 1, 6000, amplitude, 96000), 8000);
    const auto y = channelOf(readFrames(*stop, 8000), 1, 0);
    EXPECT_LT(
        dB(test::rms(std::vector<double>(y.begin() + 800, y.end())) * std::sqrt(2.0) / amplitude),
        -45);
}

TEST(Resampler, LoudMaterialKeepsItsScale) {
    // Four times full scale: the block shift brings it within 15 bits and back.
    const double amplitude = 0x1FFFFF;
    SourceRef out = resampleTo(sineSource(22050, 1, 1000, amplitude, 44100, 0.3), 44100);
    const auto x = channelOf(readFrames(*out, 44100), 1, 0);
    // The ratio is exactly 2/1, so the tone stays at 1000 Hz and convertedHz is not needed.
    const auto fit = fitTone(std::vector<double>(x.begin() + 4410, x.end() - 4410), 1000, 44100);
    EXPECT_NEAR(dB(fit.amplitude / amplitude), 0, 0.3);
    EXPECT_LT(dB(fit.residualRms * std::sqrt(2.0) / amplitude), -30);
}

TEST(Resampler, OddRatesStillGiveWholeStreams) {
    // Outside what the system meets: every pair opens, reads and keeps its length.
    const std::pair<int32_t, int32_t> pairs[] = {{196000, 8000}, {196000, 22050}, {8, 44100},
                                                 {7, 3},         {44100, 44101},  {1000, 196000}};
    for (auto [in, out] : pairs) {
        SourceRef r = resampleTo(sineSource(in, 2, in / 10.0, 100000, 4 * int64_t(in)), out);
        ASSERT_TRUE(r->ok()) << in << " -> " << out;
        EXPECT_EQ(r->sampleRate(), out);
        // Very short streams such as 7 to 3 are read to their end, while long ones are capped to
        // keep the test quick.
        const int64_t frames = std::min<int64_t>(r->length(), 20000);
        const auto y = readFrames(*r, frames, 997);
        // The position may trail the frames read but must not run ahead of them.
        EXPECT_LE(r->position(), frames) << in << " -> " << out;
        EXPECT_GE(r->length(), 0);
    }
}

// --- the sink side ---

class CaptureSink final : public AudioSink {
public:
    CaptureSink(int32_t rate, int channels) : AudioSink(rate, channels) {}
    void write(std::span<const Sample> in) override {
        frames.insert(frames.end(), in.begin(), in.end());
        // Spans count samples and framesWritten_ counts frames. The subclass has to keep the base
        // class's counter up to date itself.
        framesWritten_ += int64_t(in.size()) / channels();
    }
    void truncate(int64_t n) override {
        // resize would also lengthen the data with zeros, so a truncate beyond the end must not
        // get this far.
        frames.resize(size_t(n * channels()));
        framesWritten_ = n;
    }
    std::vector<Sample> frames;
};

TEST(ResamplingSink, DeliversEveryFrameAtTheSinksRate) {
    auto capture = std::make_shared<CaptureSink>(44100, 2);
    const double amplitude = 300000;
    {
        // The inner scope ends the sink's life before the capture is examined, because the last
        // frames arrive only when the sink is destroyed. The shared pointer outside keeps the
        // capture alive.
        SinkRef sink = convertSinkRate(SinkRef(capture), 22050);
        ASSERT_NE(sink.get(), capture.get());
        auto src = sineSource(22050, 2, 1000, amplitude, 22050);
        int64_t written = 0;
        // The pieces add up to 22050 frames, and both a single frame and sizes above 8192 are
        // among them.
        for (int64_t piece : {1000, 1, 8192, 9000, 3857}) {
            std::vector<Sample> buf(size_t(piece * 2));
            src->read(buf);
            sink->write(buf);
            written += piece;
        }
        // The count is in frames at the caller's 22050 Hz, not at the capture's rate.
        EXPECT_EQ(sink->framesWritten(), written);
        EXPECT_EQ(written, 22050);
    }
    // Exactly twice the input: the filter's delay neither drops frames at the end nor adds any.
    ASSERT_EQ(capture->frames.size(), size_t(2 * 44100));
    const auto x = channelOf(capture->frames, 2, 1);
    const auto fit = fitTone(std::vector<double>(x.begin() + 441, x.end() - 441), 1000, 44100);
    EXPECT_NEAR(dB(fit.amplitude / amplitude), 0, 0.5);
    EXPECT_LT(dB(fit.residualRms * std::sqrt(2.0) / amplitude), -25);
}

TEST(ResamplingSink, SameRateIsTheSinkItselfAndTruncateConverts) {
    auto capture = std::make_shared<CaptureSink>(44100, 1);
    SinkRef plain(capture);
    EXPECT_EQ(convertSinkRate(plain, 44100).get(), capture.get());
    ResamplingSink down(plain, 88200);
    std::vector<Sample> buf(20000, 1000);
    down.write(buf);
    // Frame 10000 at 88200 Hz is frame 5000 at 44100 Hz, and each sink counts at its own rate.
    down.truncate(10000);
    EXPECT_EQ(down.framesWritten(), 10000);
    EXPECT_EQ(capture->framesWritten(), 5000);
    down.truncate(30000); // beyond what was written: nothing
    EXPECT_EQ(down.framesWritten(), 10000);
}

} // namespace
} // namespace kav
