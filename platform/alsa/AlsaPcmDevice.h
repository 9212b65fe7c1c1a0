#pragma once
// Playback on an ALSA PCM. One thread per open device makes every ALSA call on the stream:
// it takes blocks from the queue a period at a time (volume applied then), writes them,
// recovers from underruns and suspends, and carries out pause, restart and reset.
#include "platform/PcmDeviceQueue.h"
#include "platform/alsa/AlsaPoll.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kav::platform {

class AlsaPcmDevice final : public PcmDevice {
public:
    // `name` is an ALSA PCM name ("default", "sysdefault:CARD=PCH", a name from the
    // configuration); an empty name never opens.
    explicit AlsaPcmDevice(std::string name);
    ~AlsaPcmDevice() override;

    PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) override;
    bool write(PcmBuffer& buffer) override;
    void pause() override;
    void restart() override;
    void reset() override;
    void close() override;
    bool isOpen() const override;
    std::string lastOpenError() const override { return openError_; }

    const std::string& name() const { return name_; }
    // Underruns met since the open (each recovered).
    int underruns() const;

private:
    void run();
    // Under the lock: carries out a pending reset and brings the stream in line with
    // `wantPause_`; true when blocks were given back.
    bool applyCommands(bool& didReset);

    const std::string name_;
    std::string openError_;
    snd_pcm_t* pcm_ = nullptr;
    AlsaPoll poll_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable handled_;
    PcmDeviceQueue queue_;
    PcmFormat format_;
    Notify notify_;
    std::vector<int16_t> scratch_;
    size_t periodFrames_ = 0;
    bool canPause_ = false;
    bool wantPause_ = false;
    bool hwPaused_ = false;
    uint64_t resetsAsked_ = 0;
    uint64_t resetsDone_ = 0;
    bool stopping_ = false;
    bool running_ = false;
    int underruns_ = 0;
};

} // namespace kav::platform
