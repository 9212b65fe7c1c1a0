/*
 * Builds the concrete sinks behind counted handles, so callers need only the AudioSink interface.
 * A sink that could not open its target still comes back as a handle, and its status tells.
 */
#include "audio/CreateSink.h"

#include "audio/NullSink.h"
#include "audio/ProcessPipeSink.h"
#include "audio/SinkChannelAdapter.h"
#include "audio/WavFileWriter.h"

namespace kav {

SinkRef createWavWriter(std::string_view path, int32_t sampleRate, int channels,
                        int64_t startFrame) {
    return SinkRef::make<WavFileWriter>(path, sampleRate, channels, startFrame);
}

SinkRef createProcessPipe(const std::vector<std::string>& argv, int32_t sampleRate, int channels) {
    return SinkRef::make<ProcessPipeSink>(argv, sampleRate, channels);
}

SinkRef createNullSink() {
    return SinkRef::make<NullSink>();
}

SinkRef adaptSinkChannels(SinkRef sink, int sourceChannels) {
    int target = sink->channels();
    if (sourceChannels == target) return sink;
    if ((sourceChannels == 2 && target == 1) || (sourceChannels == 1 && target == 2))
        return SinkRef::make<SinkChannelAdapter>(std::move(sink), sourceChannels);
    // Other combinations, such as 6 channels into 2, lose their sound: the NullSink takes frames
    // of the source's width at the old rate, and this handle to the original sink is let go.
    return SinkRef::make<NullSink>(sink->sampleRate(), sourceChannels);
}

} // namespace kav
