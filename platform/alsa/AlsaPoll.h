#pragma once
// Waits on an ALSA stream and on a wake-up event at once, so a device thread sleeps until
// either the hardware wants data or its owner has a command for it.
#include <alsa/asoundlib.h>

#include <vector>

namespace kav::platform {

// Keeps ALSA's own error printing off standard error (our callers report failures).
void alsaQuietErrors();

class AlsaPoll {
public:
    AlsaPoll();
    ~AlsaPoll();
    AlsaPoll(const AlsaPoll&) = delete;
    AlsaPoll& operator=(const AlsaPoll&) = delete;

    bool valid() const { return wakeFd_ >= 0; }
    // Safe from any thread.
    void wake();
    // Sleeps until woken, or (with a stream) until the stream is ready or in error, or
    // until `timeoutMs` passes (-1: no limit). Clears the wake-up.
    void wait(snd_pcm_t* pcm, int timeoutMs);

private:
    int wakeFd_ = -1;
    std::vector<struct pollfd> fds_;
};

} // namespace kav::platform
