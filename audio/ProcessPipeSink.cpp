/*
 * Turns samples into 16-bit bytes and feeds them to a child process, one block of at most
 * kMaxReadFrames frames at a time, until the request is used up or the child's input closes.
 */
#include "audio/ProcessPipeSink.h"

#include "audio/SampleConvert.h"

#include <algorithm>

namespace kav {

ProcessPipeSink::ProcessPipeSink(const std::vector<std::string>& argv, int32_t sampleRate,
                                 int channels, platform::ChildProcess::Output output)
    : AudioSink(sampleRate, channels) {
    child_ = platform::ChildProcess::startWithInputPipe(argv, 65536, output);
    if (!child_.isRunning()) {
        setStatus(SourceStatus::placeholder);
        return;
    }
    buffer_.resize(size_t(kMaxReadFrames) * size_t(this->channels()) * 2);
}

ProcessPipeSink::~ProcessPipeSink() {
    finish();
}

int ProcessPipeSink::finish() {
    return child_.finish(kWaitMs);
}

void ProcessPipeSink::write(std::span<const Sample> in) {
    const size_t ch = size_t(channels());
    size_t frames = in.size() / ch;
    // The whole request is counted before anything is sent, so framesWritten_ moves on by the same
    // amount when the child has gone and the data is lost.
    framesWritten_ += int64_t(frames);
    for (size_t done = 0; done < frames && child_.inputOpen();) {
        size_t n = std::min(frames - done, size_t(kMaxReadFrames));
        samplesToPcm16Le(in.data() + done * ch, n * ch, buffer_.data());
        std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(buffer_.data()),
                                         n * ch * 2);
        // A child that has gone away takes nothing more; the frames are lost.
        if (!child_.writeInput(bytes)) break;
        // Counted in frames; the sample offset is done * ch, so blocks keep to frame boundaries.
        done += n;
    }
}

} // namespace kav
