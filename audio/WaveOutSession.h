#pragma once
// One opened device of a WaveOutPlayer: the device, its 64 blocks of 16-bit memory, the two
// events between the device and the threads, and what the threads report to the player.
// The player and the runs of its threads each hold a share, so a thread stuck in a driver
// call keeps the device and the blocks it may still hold after the player let go of them.
// The session's only road back to the player is post(), and the player cuts it first.
#include "audio/AudioSource.h"
#include "audio/OutputClock.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "platform/PcmDevice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace kav {

class WaveOutSession {
public:
    static constexpr int kBlocks = 64;

    struct Block {
        platform::PcmBuffer header;
        // Set while the filler may fill it; cleared from handing over until taken back.
        std::atomic<bool> free{true};
        uint8_t channels = 0;
        std::array<int8_t, 8> levels{};
    };
    struct Levels {
        uint8_t channels = 0;
        std::array<int8_t, 8> values{};
    };

    // `post` reaches the player's message window; it is called from the threads.
    WaveOutSession(std::shared_ptr<platform::PcmDevice> device, int channels, int framesPerBuffer,
                   std::function<void()> post);
    // Closes a device still open (one left to a stuck thread): the device lets go of every
    // block before the memory goes.
    ~WaveOutSession();
    WaveOutSession(const WaveOutSession&) = delete;
    WaveOutSession& operator=(const WaveOutSession&) = delete;

    // Opens the device, its notification setting bufferDone.
    platform::PcmResult open(const platform::PcmFormat& format, platform::PcmOpenMode mode);
    // Gives the blocks their memory.
    void allocateBlocks();
    void closeDevice();

    // Posts the player's message until cutPost(); safe from any thread.
    void post();
    void cutPost();

    void setLevels(uint8_t channels, const std::array<int8_t, 8>& levels);
    Levels levels() const;

    // One level byte per channel (at most 8) of interleaved frames.
    static void measureLevels(std::span<const Sample> frames, int channels,
                              std::array<int8_t, 8>& out);

    platform::PcmDevice& device() const { return *device_; }
    int channels() const { return channels_; }
    int framesPerBuffer() const { return framesPerBuffer_; }
    size_t samplesPerBuffer() const { return size_t(channels_) * size_t(framesPerBuffer_); }

    std::array<Block, kBlocks> blocks;
    // Set by the device whenever blocks come back; its notification holds only this.
    const std::shared_ptr<Event> bufferDone = std::make_shared<Event>(Event::Reset::manual);
    // Set by the completion side whenever it frees a block.
    Event bufferFreed{Event::Reset::manual};
    // End frame of the last block the device finished.
    std::atomic<int64_t> position{0};
    // The source's end has been played.
    std::atomic<bool> finished{false};
    // Set by the completion side, cleared by the player's message.
    std::atomic<bool> positionChanged{false};

    // The frame clock: frames of every block the device has finished since it started to
    // play, and when (the player's clock). Until a block is back: 0 frames at the start.
    void startClock(int64_t atMs);
    // A block of `frames` is back; `unheard` frames of those back are not heard yet.
    void blockPlayed(int64_t frames, int64_t unheard, int64_t atMs);
    std::optional<PlayedFrames> playedFrames() const;
    // Frames of every block back since the frame clock started.
    int64_t framesFinished() const;
    // The clock the frame clock is read on; none: no frame clock. It outlives the threads.
    const Clock* clock = nullptr;

private:
    const std::shared_ptr<platform::PcmDevice> device_;
    const int channels_;
    const int framesPerBuffer_;
    std::vector<int16_t> memory_;
    bool open_ = false;
    mutable std::mutex mutex_; // guards post_, levels_ and the frame clock
    std::function<void()> post_;
    Levels levels_;
    std::optional<PlayedFrames> played_;
    int64_t finished_ = 0; // frames of the blocks back
};

} // namespace kav
