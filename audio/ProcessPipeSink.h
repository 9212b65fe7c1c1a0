#pragma once
#include "audio/AudioSink.h"
#include "platform/ChildProcess.h"

#include <string>
#include <vector>

namespace kav {

// Headerless 16-bit little-endian PCM into the standard input of a child process (an
// encoder). The command is an argument vector, run without a shell. Destroying the sink
// closes the pipe, which ends the child's input, waits up to 3000 ms for the child to end
// and kills it when it has not. Status placeholder when the child cannot be started.
class ProcessPipeSink final : public AudioSink {
public:
    static constexpr int kWaitMs = 3000;

    // `output`: where the child's standard output and error go.
    ProcessPipeSink(const std::vector<std::string>& argv, int32_t sampleRate, int channels,
                    platform::ChildProcess::Output output = platform::ChildProcess::Output::shared);
    ~ProcessPipeSink() override;

    void write(std::span<const Sample> in) override;
    // Closes the pipe and waits for the child as the destructor does; returns its exit
    // status (128 + signal when it was killed, -1 when none ran). Writes after it are lost.
    int finish();

private:
    platform::ChildProcess child_;
    std::vector<uint8_t> buffer_;
};

} // namespace kav
