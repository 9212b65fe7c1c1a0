/*
 * Combines an eventfd with a stream's own descriptors in one poll, so a command can interrupt a
 * wait for the hardware. Waiting reports no cause; callers check their state again afterwards.
 */
#include "platform/alsa/AlsaPoll.h"

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kav::platform {
namespace {

void quietHandler(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void alsaQuietErrors() {
    // The handler is global to the process, so it is installed once.
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(quietHandler); });
}

AlsaPoll::AlsaPoll() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    alsaQuietErrors();
}

AlsaPoll::~AlsaPoll() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void AlsaPoll::wake() {
    // Wakes before a wait add up in the counter, and one read clears them all.
    const uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);
}

void AlsaPoll::wait(snd_pcm_t* pcm, int timeoutMs) {
    int n = 0;
    if (pcm) {
        n = snd_pcm_poll_descriptors_count(pcm);
        if (n < 0) n = 0;
    }
    // Slot 0 is the wake event; the stream's descriptors follow.
    fds_.resize(size_t(n) + 1);
    if (n > 0) n = snd_pcm_poll_descriptors(pcm, fds_.data() + 1, unsigned(n));
    if (n < 0) n = 0;
    fds_[0] = {wakeFd_, POLLIN, 0};
    int r;
    do {
        // A signal restarts the wait with the full timeout.
        r = ::poll(fds_.data(), nfds_t(n + 1), timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (fds_[0].revents & POLLIN) {
        uint64_t v;
        (void)!::read(wakeFd_, &v, sizeof v);
    }
}

} // namespace kav::platform
