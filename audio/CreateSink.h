#pragma once
// The sinks that stored sound goes to, as counted handles.
#include "audio/AudioSink.h"

#include <string>
#include <string_view>
#include <vector>

namespace kav {

// A 16-bit PCM WAV writer (WavFileWriter); status placeholder when the file cannot be
// opened.
SinkRef createWavWriter(std::string_view path, int32_t sampleRate, int channels,
                        int64_t startFrame);
// Headerless 16-bit PCM into the standard input of `argv` (ProcessPipeSink, no shell);
// status placeholder when the process cannot be started.
SinkRef createProcessPipe(const std::vector<std::string>& argv, int32_t sampleRate, int channels);
// Discards everything, 44100 Hz mono.
SinkRef createNullSink();
// A sink that takes frames of `sourceChannels` channels: the sink itself when the counts
// match, a SinkChannelAdapter for stereo into mono or mono into stereo, else a NullSink.
SinkRef adaptSinkChannels(SinkRef sink, int sourceChannels);

} // namespace kav
