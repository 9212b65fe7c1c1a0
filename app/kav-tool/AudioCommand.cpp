// kav-tool info and decode: what a source says about an audio file, and its samples.
#include "AudioFiles.h"
#include "ToolCommand.h"

#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "audio/SampleConvert.h"
#include "core/ItemRecord.h"
#include "core/Text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kav::tool {

// The type comes from the extension; a record names its own audio file.
bool openByExtension(std::string_view path, SourceRef& source) {
    const std::string ext = std::filesystem::path(std::string(path)).extension().string();
    if (equalsNoCase(ext, ".wav"))
        source = openAudioFile(path, kAudioWav);
    else if (equalsNoCase(ext, ".mp3"))
        source = openAudioFile(path, kAudioMp3);
    else if (equalsNoCase(ext, ".nac"))
        source = openAudioFile(path, kAudioNac);
    else if (equalsNoCase(ext, ".aud"))
        source = openRawTemp(path);
    else if (equalsNoCase(ext, ".raf"))
        source = openItemAudio(path);
    else
        return false;
    return true;
}

namespace {

constexpr std::string_view kInfoUsage = "info FILE";
constexpr std::string_view kDecodeUsage = "decode FILE OUT [--format s16|s32]";

bool isFile(std::string_view path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

int runInfo(Args args) {
    if (args.size() != 1) return badUsage(kInfoUsage);
    SourceRef source;
    if (!openByExtension(args[0], source))
        return badArgument("unknown audio type of '" + std::string(args[0]) +
                           "' (.wav, .mp3, .nac, .aud or .raf)");
    // A file that is there but cannot be read is described; a name of nothing is an error.
    if (!isFile(args[0])) return failed("no file at " + std::string(args[0]));
    std::printf("rate=%d channels=%d length=%lld status=%.*s\n", source->sampleRate(),
                source->channels(), static_cast<long long>(source->length()),
                int(sourceStatusName(source->status()).size()),
                sourceStatusName(source->status()).data());
    return 0;
}

// Headerless little-endian samples: 16-bit as a WAV file holds them, or the internal
// 32-bit values.
class RawOut {
public:
    RawOut(const std::string& path, bool wide)
        : out_(path, std::ios::binary | std::ios::trunc), wide_(wide) {}
    bool ok() const { return bool(out_); }
    void write(std::span<const Sample> values) {
        if (wide_) {
            bytes_.resize(values.size() * 4);
            for (size_t i = 0; i < values.size(); ++i) {
                const auto v = uint32_t(values[i]);
                for (int k = 0; k < 4; ++k) bytes_[4 * i + size_t(k)] = uint8_t(v >> (8 * k));
            }
        } else {
            bytes_.resize(values.size() * 2);
            samplesToPcm16Le(values.data(), values.size(), bytes_.data());
        }
        out_.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
    }
    bool close() {
        out_.close();
        return bool(out_);
    }

private:
    std::ofstream out_;
    bool wide_;
    std::vector<uint8_t> bytes_;
};

// Decodes the whole source into `path`. The length of a compressed stream is an estimate
// until its end has been decoded: it is asked again after every read, and what lies past
// the end is not written.
bool decodeInto(AudioSource& source, const std::string& path, bool wav, bool wide) {
    const size_t ch = size_t(source.channels());
    SinkRef sink;
    std::optional<RawOut> raw;
    if (wav) {
        sink = createWavWriter(path, source.sampleRate(), source.channels(), 0);
        if (sink->status() != SourceStatus::ok) return false;
    } else {
        raw.emplace(path, wide);
        if (!raw->ok()) return false;
    }
    std::vector<Sample> buffer(size_t(kMaxReadFrames) * ch);
    for (;;) {
        const int64_t at = source.position();
        const int64_t length = source.length();
        if (at >= length) break;
        const int64_t n = std::min<int64_t>(length - at, kMaxReadFrames);
        std::span<Sample> block(buffer.data(), size_t(n) * ch);
        source.read(block);
        const int64_t valid = std::clamp<int64_t>(source.length() - at, 0, n);
        block = block.first(size_t(valid) * ch);
        if (wav)
            sink->write(block);
        else
            raw->write(block);
    }
    return wav || raw->close();
}

int runDecode(Args args) {
    std::optional<std::string_view> format;
    std::vector<std::string_view> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 >= args.size()) return badUsage(kDecodeUsage);
            format = args[++i];
        } else if (args[i].starts_with("--format=")) {
            format = args[i].substr(9);
        } else if (args[i].starts_with("--")) {
            return badUsage(kDecodeUsage);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) return badUsage(kDecodeUsage);
    if (format && *format != "s16" && *format != "s32")
        return badArgument("--format is s16 or s32");
    const std::string outPath(files[1]);
    // The name says what is written: a WAV file (16-bit PCM) for OUT.wav, else raw samples.
    const bool wav = endsWithNoCase(outPath, ".wav");
    if (wav && format == "s32")
        return badArgument("a .wav file holds 16-bit samples: --format s32 writes raw samples "
                           "to an OUT not named .wav");
    SourceRef source;
    if (!openByExtension(files[0], source))
        return badArgument("unknown audio type of '" + std::string(files[0]) + "'");
    if (!source->ok()) {
        std::fprintf(stderr, "kav-tool: cannot decode %.*s: status %.*s\n", int(files[0].size()),
                     files[0].data(), int(sourceStatusName(source->status()).size()),
                     sourceStatusName(source->status()).data());
        return 1;
    }
    // A file is written beside OUT and put in its place at the end, so OUT is the old
    // file or the whole new one; a device or pipe (/dev/null) is written as it is.
    std::error_code ec;
    const auto kind = std::filesystem::status(std::filesystem::path(outPath), ec).type();
    const bool inPlace = kind != std::filesystem::file_type::not_found &&
                         kind != std::filesystem::file_type::regular;
    const std::string target = inPlace ? outPath : outPath + ".part";
    const bool written = decodeInto(*source, target, wav, format == "s32");
    if (written && !inPlace) std::filesystem::rename(target, outPath, ec);
    if (!written || (!inPlace && ec)) {
        if (!inPlace) std::filesystem::remove(target, ec);
        return failed("cannot write " + outPath);
    }
    return 0;
}

const ToolCommandRegistrar infoCommand(
    {"info", "info FILE   rate, channels, length in frames and status of an audio file", runInfo});
const ToolCommandRegistrar decodeCommand(
    {"decode",
     "decode FILE OUT [--format s16|s32]\n"
     "    OUT.wav (any case): a 16-bit WAV file; any other OUT: raw little-endian samples,\n"
     "    16-bit (s16, the default) or the internal 32-bit values (s32, full scale 2^19)",
     runDecode});

} // namespace
} // namespace kav::tool
