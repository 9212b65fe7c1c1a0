// The wav back end on the real clock: what each output plays lands in its file, volume
// applied, at its moment on the steady clock.
#include "audio/output/WavPcmDevice.h"
#include "audio/output/WavPcmDeviceBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kav {
namespace {

using platform::kPcmUnityGain;
using platform::PcmBuffer;
using platform::PcmFormat;
using platform::PcmOpenMode;
using platform::PcmResult;

struct Block {
    std::vector<int16_t> data;
    PcmBuffer header;
    explicit Block(std::vector<int16_t> d) : data(std::move(d)) {
        header.memory = data;
        header.samples = data.size();
    }
};

std::vector<char> readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(WavPcmDeviceTest, FileHoldsWhatWasPlayedWithGain) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kav-wavpcm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    WavPcmDeviceBackend backend(dir.string());
    auto d = backend.makeOutputDevice(1);
    ASSERT_EQ(d->open({16000, 2}, PcmOpenMode::exact, nullptr), PcmResult::ok);
    d->setGain(kPcmUnityGain / 2);
    std::vector<int16_t> samples(3200);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 4 - 6000);
    Block a(samples);
    d->write(a.header);
    while (!a.header.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    d->close();
    const auto bytes = readAll(backend.wavPath(1));
    EXPECT_EQ(backend.wavPath(1), (dir / "device2.wav").string());
    ASSERT_EQ(bytes.size(), 44 + samples.size() * 2);
    const auto header = wavPcmHeader(16000, 2, uint32_t(samples.size() * 2));
    EXPECT_EQ(std::memcmp(bytes.data(), header.data(), 44), 0);
    for (size_t i = 0; i < samples.size(); ++i) {
        int16_t v;
        std::memcpy(&v, bytes.data() + 44 + i * 2, 2);
        ASSERT_EQ(v, samples[i] / 2) << i;
    }
    std::filesystem::remove_all(dir);
}

uint32_t le32(const std::vector<char>& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// Plays `count` blocks of `samples` samples of `value` on a fresh device of `index` (as a
// player does at each start), waits for them and closes; returns the moment the device was
// handed the first.
std::chrono::steady_clock::time_point playOnce(WavPcmDeviceBackend& backend, int index,
                                               PcmFormat format, int count, size_t samples,
                                               int16_t value,
                                               const std::function<void()>& whilePlaying = {}) {
    std::vector<std::unique_ptr<Block>> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back(std::make_unique<Block>(std::vector<int16_t>(samples, value)));
    auto d = backend.makeOutputDevice(index);
    EXPECT_EQ(d->open(format, PcmOpenMode::exact, nullptr), PcmResult::ok);
    const auto at = std::chrono::steady_clock::now();
    for (auto& b : blocks) d->write(b->header);
    if (whilePlaying) whilePlaying();
    while (!blocks.back()->header.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d->close();
    return at;
}

// One file per device for the whole run on the real clock: a reopen continues the file,
// the time the device was closed is silence, and the header is up to date while the file
// grows and after each close.
TEST(WavPcmDeviceTest, OneFileForTheWholeRunWithSilenceWhileClosed) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kav-wavrun-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "device1.wav").string();
    {
        WavPcmDeviceBackend backend(dir.string());
        const PcmFormat mono8k{8000, 1};
        // 1.2 s in blocks of 100 ms, as a player hands them over.
        const auto t1 = playOnce(backend, 0, mono8k, 12, 800, 1000, [&] {
            // After a second of data the header already counts it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            const auto bytes = readAll(path);
            ASSERT_GE(bytes.size(), 44u);
            EXPECT_GE(le32(bytes, 40), 8000u * 2);
            EXPECT_LE(le32(bytes, 40), bytes.size() - 44);
            EXPECT_EQ(le32(bytes, 4), le32(bytes, 40) + 36);
        });
        auto bytes = readAll(path);
        ASSERT_EQ(bytes.size(), 44 + 9600 * 2u);
        EXPECT_EQ(le32(bytes, 40), 9600 * 2u);

        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const auto t2 = playOnce(backend, 0, mono8k, 1, 800, 2000);
        bytes = readAll(path);
        ASSERT_GT(bytes.size(), 44u);
        EXPECT_EQ(le32(bytes, 40), bytes.size() - 44) << "header after the second close";
        const size_t frames = (bytes.size() - 44) / 2;
        auto sample = [&](size_t i) {
            int16_t v;
            std::memcpy(&v, bytes.data() + 44 + i * 2, 2);
            return v;
        };
        for (size_t i = 0; i < 9600; ++i) ASSERT_EQ(sample(i), 1000) << i;
        size_t k = 9600;
        while (k < frames && sample(k) == 0) ++k;
        ASSERT_EQ(frames, k + 800) << "the second block follows the silence";
        for (size_t i = k; i < frames; ++i) ASSERT_EQ(sample(i), 2000) << i;
        // The second block lies where it played on the clock (to a few ms of thread wake-up).
        const double expected = std::chrono::duration<double>(t2 - t1).count() * 8000.0;
        EXPECT_NEAR(double(k), expected, 8000.0 * 0.05);
        EXPECT_GE(k, 9600u + 3000u);

        // Another device has a file of its own; a second output on a busy device writes
        // nothing into the first one's file.
        playOnce(backend, 2, mono8k, 1, 80, 7);
        EXPECT_EQ(readAll((dir / "device3.wav").string()).size(), 44 + 80 * 2u);
        auto holder = backend.makeOutputDevice(0);
        ASSERT_EQ(holder->open(mono8k, PcmOpenMode::exact, nullptr), PcmResult::ok);
        auto intruder = std::static_pointer_cast<WavPcmDevice>(backend.makeOutputDevice(0));
        Block extra(std::vector<int16_t>(80, 9));
        ASSERT_EQ(intruder->open(mono8k, PcmOpenMode::exact, nullptr), PcmResult::ok);
        EXPECT_TRUE(intruder->fileFailed());
        intruder->write(extra.header);
        while (!extra.header.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        intruder->close();
        holder->close();
        EXPECT_EQ(readAll(path).size(), bytes.size());

        // A device opened in another format goes on in a second part.
        playOnce(backend, 0, PcmFormat{16000, 2}, 1, 160, 5);
        const auto part2 = readAll((dir / "device1-2.wav").string());
        ASSERT_EQ(part2.size(), 44 + 160 * 2u);
        EXPECT_EQ(le32(part2, 24), 16000u);
        EXPECT_EQ(readAll(path).size(), bytes.size());
    }
    std::filesystem::remove_all(dir);
}

TEST(WavPcmDeviceTest, HeaderFields) {
    const auto h = wavPcmHeader(44100, 2, 1000);
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(h[at])) | uint32_t(uint8_t(h[at + 1])) << 8 |
               uint32_t(uint8_t(h[at + 2])) << 16 | uint32_t(uint8_t(h[at + 3])) << 24;
    };
    EXPECT_EQ(u32(4), 1036u);
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(28), 176400u);
    EXPECT_EQ(u32(40), 1000u);
}

} // namespace
} // namespace kav
