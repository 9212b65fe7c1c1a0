// kav-tool info and decode: what a source says about an audio file, and its samples.
#include "AudioFiles.h"
#include "ToolCommand.h"

#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "core/ItemRecord.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kav::tool {

// The type comes from the extension; a record names its own audio file.
bool openByExtension(std::string_view path, SourceRef& source) {
    // Lower-casing makes "Spot.MP3" match ".mp3". A name that is nothing but ".wav" has no
    // extension for std::filesystem and ends in the false branch.
    std::string ext = std::filesystem::path(std::string(path)).extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".wav")
        source = openAudioFile(path, kAudioWav);
    else if (ext == ".mp3")
        source = openAudioFile(path, kAudioMp3);
    else if (ext == ".nac")
        source = openAudioFile(path, kAudioNac);
    else if (ext == ".aud")
        source = openRawTemp(path);
    else if (ext == ".raf")
        source = openItemAudio(path);
    else
        return false;
    // True means only that the extension is known. Whether the file could be opened is told by the
    // source's own status, which callers have to look at.
    return true;
}

namespace {

// A source that failed to open still gets its line, with the reason in the status field, and the
// exit code stays 0. Only a wrong argument count or an unknown extension counts as an error here,
// whereas runDecode stops on a bad status.
int runInfo(Args args) {
    if (args.size() != 1) return badArgument("usage: info FILE");
    SourceRef source;
    if (!openByExtension(args[0], source))
        return badArgument("unknown audio type of '" + std::string(args[0]) +
                           "' (.wav, .mp3, .nac, .aud or .raf)");
    std::printf("rate=%d channels=%d length=%lld status=%.*s\n", source->sampleRate(),
                source->channels(), static_cast<long long>(source->length()),
                int(sourceStatusName(source->status()).size()),
                sourceStatusName(source->status()).data());
    return 0;
}

// Writes samples without any header, four bytes each, lowest byte first, whatever the byte order
// of the machine. The s32 format of decode uses it in place of the WAV writer.
class RawInt32Out {
public:
    // An existing file is emptied on opening. The constructor reports nothing itself, so the
    // caller asks ok() before the first write.
    explicit RawInt32Out(const std::string& path)
        : out_(path, std::ios::binary | std::ios::trunc) {}
    bool ok() const { return bool(out_); }
    void write(std::span<const Sample> values) {
        // The byte buffer is a member so that its memory is used again from block to block.
        bytes_.resize(values.size() * 4);
        for (size_t i = 0; i < values.size(); ++i) {
            // The unsigned copy keeps the bit pattern and makes the shifts plain: -2 becomes
            // 0xFFFFFFFE and is written as FE FF FF FF.
            uint32_t v = uint32_t(values[i]);
            for (int k = 0; k < 4; ++k) bytes_[4 * i + size_t(k)] = char(v >> (8 * k));
        }
        out_.write(bytes_.data(), std::streamsize(bytes_.size()));
    }

private:
    std::ofstream out_;
    std::vector<char> bytes_;
};

// Arguments and the source are checked before any output is opened, so a bad command line or an
// undecodable input leaves an existing OUT untouched.
int runDecode(Args args) {
    std::string_view format = "s16";
    std::vector<std::string_view> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size()) {
            format = args[++i];
        } else if (args[i].starts_with("--format=")) {
            // 9 is the length of "--format=", so the rest is the value.
            format = args[i].substr(9);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) return badArgument("usage: decode FILE OUT [--format s16|s32]");
    if (format != "s16" && format != "s32") return badArgument("--format is s16 or s32");
    SourceRef source;
    if (!openByExtension(files[0], source))
        return badArgument("unknown audio type of '" + std::string(files[0]) + "'");
    if (!source->ok()) {
        std::fprintf(stderr, "kav-tool: cannot decode %.*s: status %.*s\n", int(files[0].size()),
                     files[0].data(), int(sourceStatusName(source->status()).size()),
                     sourceStatusName(source->status()).data());
        return 1;
    }
    const size_t ch = size_t(source->channels());
    std::string outPath(files[1]);
    SinkRef wav;
    // Built for both formats because it has to outlive the branch below, but it gets the output
    // path for s32 only. With s16 its state is not asked and nothing is written to it.
    RawInt32Out raw(format == "s32" ? outPath : std::string());
    if (format == "s16") {
        wav = createWavWriter(outPath, source->sampleRate(), source->channels(), 0);
        if (wav->status() != SourceStatus::ok) {
            std::fprintf(stderr, "kav-tool: cannot write %s\n", outPath.c_str());
            return 1;
        }
    } else if (!raw.ok()) {
        std::fprintf(stderr, "kav-tool: cannot write %s\n", outPath.c_str());
        return 1;
    }
    // Holds the largest block the loop asks for. Samples are interleaved, hence the factor ch.
    std::vector<Sample> buffer(size_t(kMaxReadFrames) * ch);
    // The length of a compressed stream is an estimate until its end has been decoded:
    // it is asked again after every read, and what lies past the end is not written.
    for (;;) {
        int64_t at = source->position();
        int64_t length = source->length();
        if (at >= length) break;
        int64_t n = std::min<int64_t>(length - at, kMaxReadFrames);
        std::span<Sample> block(buffer.data(), size_t(n) * ch);
        source->read(block);
        // The read itself can correct the length. At position 4000 with an estimate of 5000, up to
        // 1000 frames are asked for; if the length then turns out to be 4600, 600 of them are
        // written. A length now below 4000 would give a negative count, which the clamp turns into
        // 0.
        int64_t valid = std::clamp<int64_t>(source->length() - at, 0, n);
        block = block.first(size_t(valid) * ch);
        if (format == "s16") {
            wav->write(block);
        } else {
            raw.write(block);
        }
    }
    return 0;
}

// Constructing these namespace-scope objects hands over name, help text and handler; the handlers
// have no other use in this file.
const ToolCommandRegistrar infoCommand({"info", "info FILE", runInfo});
const ToolCommandRegistrar decodeCommand({"decode", "decode FILE OUT [--format s16|s32]",
                                          runDecode});

} // namespace
} // namespace kav::tool
