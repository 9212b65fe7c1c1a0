// A source skipped moves exactly as one read: the same position and length after every
// call, and the same calls to its input, whatever sits in the chain.
#include "AudioFixtures.h"
#include "Mp3Reference.h"
#include "audio/OpenAudio.h"
#include "audio/dsp/ActiveEq.h"
#include "audio/dsp/ChannelConverter.h"
#include "audio/dsp/Compressor.h"
#include "audio/dsp/PeakLimiter.h"
#include "audio/resample/Resample.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kav::test {
namespace {

// A 16-bit WAV of a square wave.
void squareWav(const std::string& path, int32_t rate, int channels, double seconds) {
    std::vector<int16_t> v;
    const int64_t frames = int64_t(seconds * rate);
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) v.push_back(int16_t(((f / 40 + c) % 2 ? 1 : -1) * 9000));
    Fmt f;
    f.channels = channels;
    f.rate = uint32_t(rate);
    writeFile(path, wav(f, pcm16(v)));
}

TEST(Skip, MovesAsAReadDoesThroughEveryKindOfChain) {
    TempDir dir("skip");
    const std::string stereo = dir.file("stereo.wav"), mono = dir.file("mono.wav");
    squareWav(stereo, 44100, 2, 9.3);
    squareWav(mono, 22050, 1, 7.7);
    std::vector<std::pair<std::string, std::string>> files{{"wav", stereo},
                                                           {"wav 22050 mono", mono}};
    if (haveEncoder()) {
        for (auto [name, args, from] : {std::tuple{"vbr", "-V 4", stereo},
                                        {"cbr info", "-b 128", stereo},
                                        {"mono 22050", "-b 32 -m m", mono},
                                        {"damaged", "-b 96", stereo}}) {
            const std::string mp3 = dir.file(std::string(name) + ".mp3");
            ASSERT_TRUE(lameEncode(args, from, mp3)) << name;
            files.emplace_back(name, mp3);
        }
        const std::string damaged = dir.file("damaged.mp3");
        Bytes b = readFile(damaged);
        for (size_t i = b.size() / 3; i < b.size() / 3 + 2500; ++i) b[i] = uint8_t(i * 37);
        b.resize(b.size() * 4 / 5 + 77);
        writeFile(damaged, b);
    }
    using Chain = std::function<SourceRef(SourceRef)>;
    const std::vector<std::pair<std::string, Chain>> chains{
        {"as it is", [](SourceRef s) { return s; }},
        {"stereo at 44100, limited",
         [](SourceRef s) {
             return makeLimiter(resampleTo(convertChannels(std::move(s), 2), 44100));
         }},
        {"at 48000, equaliser and compressor", [](SourceRef s) {
             return makeCompressor(makeActiveEq(resampleTo(std::move(s), 48000), 6, -6), -12, 3);
         }}};
    // Read sizes as the outputs and the mixes ask for them.
    const int64_t sizes[] = {4410, 1, 1259, 8192, 333, 4410, 2048, 7};
    for (const auto& [file, path] : files) {
        for (const auto& [chainName, chain] : chains) {
            SCOPED_TRACE(file + ", " + chainName);
            const int type = path.ends_with(".mp3") ? 1 : 0;
            SourceRef read = chain(openAudioFile(path, type));
            SourceRef skipped = chain(openAudioFile(path, type));
            ASSERT_TRUE(read->ok());
            std::vector<Sample> buffer;
            for (int call = 0; read->position() < read->length() + 9000; ++call) {
                const int64_t n = sizes[call % std::size(sizes)];
                buffer.resize(size_t(n) * size_t(read->channels()));
                read->read(buffer);
                skipped->skip(n);
                ASSERT_EQ(skipped->position(), read->position()) << "call " << call;
                ASSERT_EQ(skipped->length(), read->length()) << "call " << call;
            }
        }
    }
}

} // namespace
} // namespace kav::test
