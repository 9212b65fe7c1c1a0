#pragma once
// A child process that reads a pipe from us as its standard input and shares our standard
// output and error (or sends them to /dev/null). The command is an argument vector run
// without a shell, so no part of a file name can change what is run.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kav::platform {

class ChildProcess {
public:
    ChildProcess() = default;
    // Ends the child as finish() does.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    enum class Output {
        shared,    // our standard output and error
        discarded, // /dev/null: a chatty tool's lines stay out of ours
    };

    // Starts argv[0] (searched in PATH when it has no slash) with the read end of a new
    // pipe of `pipeBytes` as its standard input. Check isRunning().
    static ChildProcess startWithInputPipe(const std::vector<std::string>& argv,
                                           size_t pipeBytes = 65536,
                                           Output output = Output::shared);

    bool isRunning() const { return pid_ > 0; }
    // Without waiting: true once the child has ended (or none ran); finish() then returns
    // its status at once.
    bool hasEnded();
    bool inputOpen() const { return inputFd_ >= 0; }

    // Writes everything to the child's standard input, blocking while the pipe is full.
    // False once the child has closed its end (the pipe is then closed on our side too).
    bool writeInput(std::span<const std::byte> data);
    // Closes our end of the pipe: the child reads end of input.
    void closeInput();

    // Closes the input, waits up to `waitMs` for the child to end and kills it when it has
    // not. Returns the exit status (0..255), 128 + signal when it died of one, -1 when no
    // child ran.
    int finish(int waitMs);

private:
    int pid_ = -1;
    int inputFd_ = -1;
    int endedStatus_ = -1; // exit code once hasEnded() has reaped the child
};

} // namespace kav::platform
