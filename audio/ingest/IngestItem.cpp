#include "audio/ingest/IngestItem.h"

#include "audio/OpenAudio.h"
#include "audio/ProcessPipeSink.h"
#include "audio/dsp/PeakLimiter.h"
#include "audio/ingest/LevelScan.h"
#include "audio/resample/Resample.h"
#include "core/ItemRecord.h"
#include "platform/File.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace kav {
namespace {

void removeFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void tell(const IngestErrorReport& report, const std::string& text) {
    if (report) report(text);
}

// Waits while a player holds the file, up to kWavInUseWaitMs; false when stopped.
bool waitWhileInUse(const std::string& path, const IngestStopTest& stop) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(kWavInUseWaitMs);
    while (platform::fileInUse(path) && clock::now() < deadline) {
        // The half-second checks are cut into slices so that a stop is seen at once.
        for (int slice = 0; slice < 10; ++slice) {
            if (stop && stop()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kWavInUseCheckMs / 10));
        }
    }
    return !(stop && stop());
}

enum class Check { whole, broken, stopped };

// Whether the encoder's output is whole: MP3 audio, decoded to its end, at most a few
// frames (the encoder's delay and padding) longer or shorter than the source. An encoder
// killed half way, or one that wrote nothing, fails here; so does a file cut short after
// its information frame was written, which still claims the whole length.
Check checkMp3(const std::string& path, int64_t sourceFrames, int32_t sourceRate,
               const IngestStopTest& stop, std::string& why) {
    SourceRef mp3 = openAudioFile(path, kAudioMp3);
    if (!mp3->ok()) {
        why = "it is not MP3 audio";
        return Check::broken;
    }
    std::vector<Sample> piece(size_t(kMaxReadFrames) * size_t(mp3->channels()));
    while (mp3->position() < mp3->length()) {
        if (stop && stop()) return Check::stopped;
        mp3->read(piece);
    }
    const double expected = double(sourceFrames) / sourceRate;
    const double got = double(mp3->length()) / mp3->sampleRate();
    const double slack = 4.0 * 1152 / mp3->sampleRate();
    if (std::abs(got - expected) > slack) {
        why = "it holds " + std::to_string(std::llround(got * 1000)) + " ms of the " +
              std::to_string(std::llround(expected * 1000)) + " ms";
        return Check::broken;
    }
    return Check::whole;
}

} // namespace

std::string mp3PathFor(std::string_view wavPath) {
    const size_t name = wavPath.find_last_of("/\\");
    const size_t dot = wavPath.rfind('.');
    const bool hasExtension =
        dot != std::string_view::npos && (name == std::string_view::npos || dot > name);
    return std::string(hasExtension ? wavPath.substr(0, dot) : wavPath) + ".mp3";
}

std::string mp3TempPathFor(std::string_view mp3Path) {
    return std::string(mp3Path) + ".part";
}

IngestResult convertItemToMp3(std::string_view record, const IngestOptions& options,
                              const IngestStopTest& stop, const IngestErrorReport& report) {
    const std::string wav = itemAudioPath(record, kAudioWav);
    const std::string mp3 = mp3PathFor(wav);
    const std::string temp = mp3TempPathFor(mp3);
    removeFile(mp3);
    if (!waitWhileInUse(wav, stop)) return IngestResult::stopped;
    if (options.encoderProgram.empty()) {
        tell(report, "ERROR: the MP3 encoder is not installed; " + wav + " stays a WAV file");
        return IngestResult::failed;
    }

    int64_t sourceFrames = 0;
    int32_t sourceRate = 0;
    int exitStatus = -1;
    bool stopped = false;
    {
        SourceRef source = openWav(wav);
        if (!source->ok()) {
            tell(report, "ERROR: the source file could not be opened " + wav);
            return IngestResult::failed;
        }
        sourceFrames = source->length();
        sourceRate = source->sampleRate();
        const EncoderCommand command =
            makeEncoderCommand(options.encoder, options.encoderProgram, source->sampleRate(),
                               source->channels(), temp);
        removeFile(temp);
        // The encoder's own lines would mix with the job's progress.
        ProcessPipeSink sink(command.argv, command.rate, command.channels,
                             platform::ChildProcess::Output::discarded);
        if (sink.status() != SourceStatus::ok) {
            tell(report, "ERROR: the output file could not be opened " + mp3);
            return IngestResult::failed;
        }
        SourceRef in = makeLimiter(conform(source, command.rate, command.channels));
        std::vector<Sample> piece(size_t(kMaxReadFrames) * size_t(command.channels));
        while (in->position() < in->length()) {
            if (stop && stop()) {
                stopped = true;
                break;
            }
            const int64_t n = std::min<int64_t>(kMaxReadFrames, in->length() - in->position());
            std::span<Sample> block(piece.data(), size_t(n) * size_t(command.channels));
            in->read(block);
            sink.write(block);
        }
        // Closing the pipe lets the encoder finish.
        exitStatus = sink.finish();
    }
    if (stopped) {
        removeFile(temp);
        return IngestResult::stopped;
    }
    std::string why;
    if (exitStatus != 0) {
        why = "the encoder ended with status " + std::to_string(exitStatus);
    } else {
        const Check check = checkMp3(temp, sourceFrames, sourceRate, stop, why);
        if (check == Check::stopped) {
            removeFile(temp);
            return IngestResult::stopped;
        }
        if (check == Check::broken) why = "its output is not whole: " + why;
    }
    if (!why.empty()) {
        removeFile(temp);
        tell(report, "ERROR: " + wav + " was not converted to MP3: " + why);
        return IngestResult::failed;
    }
    std::error_code ec;
    std::filesystem::rename(temp, mp3, ec);
    if (ec || !setItemAudioType(record, kAudioMp3)) {
        removeFile(temp);
        removeFile(mp3);
        tell(report, "ERROR: the output file could not be opened " + mp3);
        return IngestResult::failed;
    }
    // The record plays the MP3 from now on. A stop here still deletes the WAV: nothing
    // reads it any more, and a player that has it open keeps what it reads.
    waitWhileInUse(wav, stop);
    removeFile(wav);
    return IngestResult::done;
}

IngestResult processIngestItem(std::string_view record, const IngestOptions& options,
                               const IngestStopTest& stop, const IngestErrorReport& report) {
    LevelScan scan;
    {
        SourceRef source = openItemAudio(record);
        if (!source->ok() || source->channels() > 2) {
            tell(report, "ERROR: the source file could not be opened " + itemAudioPath(record));
            return IngestResult::failed;
        }
        if (!scanSource(*source, scan, stop)) return IngestResult::stopped;
    }
    const LevelScanResult r = scan.result(options.autoLevel);
    setItemLevel(record, r.level);
    setItemCueIn(record, r.cueInMs);
    setItemCueOut(record, r.cueOutMs);
    if (itemAudioType(record) == kAudioWav && options.convertMp3)
        return convertItemToMp3(record, options, stop, report);
    return IngestResult::done;
}

} // namespace kav
