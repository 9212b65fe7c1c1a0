#pragma once
// Capture from an ALSA PCM. One thread per open device reads straight into the queued
// blocks and gives each back when it is full; overruns are recovered.
#include "platform/CaptureDevice.h"
#include "platform/CaptureQueue.h"
#include "platform/alsa/AlsaPoll.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kav::platform {

class AlsaCaptureDevice final : public CaptureDevice {
public:
    explicit AlsaCaptureDevice(std::string name);
    ~AlsaCaptureDevice() override;

    PcmResult open(const PcmFormat& format, PcmOpenMode mode, Notify onBufferDone) override;
    bool addBuffer(PcmBuffer& buffer) override;
    void start() override;
    void stop() override;
    void reset() override;
    void close() override;
    bool isOpen() const override;

private:
    void run();
    // Stops the stream and waits until the device thread has done so; `giveBackAll`
    // also returns every queued block.
    void halt(bool giveBackAll);

    const std::string name_;
    snd_pcm_t* pcm_ = nullptr;
    AlsaPoll poll_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable handled_;
    CaptureQueue queue_;
    PcmFormat format_;
    Notify notify_;
    bool wantRun_ = false;
    bool hwRunning_ = false;
    bool wantReset_ = false;
    uint64_t commands_ = 0, commandsDone_ = 0;
    bool stopping_ = false;
    bool alive_ = false;
};

} // namespace kav::platform
