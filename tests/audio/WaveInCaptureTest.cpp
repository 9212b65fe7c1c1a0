#include "audio/WaveInCapture.h"
#include "audio/NullSink.h"
#include "audio/output/DeviceVolumes.h"
#include "audio/output/MixerLines.h"
#include "audio/output/OutputDevices.h"
#include "platform/NullPcmDeviceBackend.h"
#include "platform/VirtualPcmDeviceBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace kav {
namespace {

TEST(WaveInCaptureTest, BlockSizeFollowsTheRate) {
    struct Case {
        int32_t rate;
        int frames;
    };
    // A tenth of a second, held between 32 and 8192 frames: 96000 Hz would give 9600, and 200 Hz
    // would give 20.
    for (Case c : {Case{8000, 800}, Case{44100, 4410}, Case{96000, 8192}, Case{200, 32}})
        EXPECT_EQ(WaveInCapture::framesPerBufferFor(c.rate), c.frames) << c.rate;
}

TEST(WaveInCaptureTest, ReadsTheSignalBlockByBlock) {
    platform::VirtualPcmDeviceBackend backend;
    std::vector<int16_t> signal;
    for (int i = 0; i < 300; ++i) signal.push_back(int16_t(i * 10 - 1500));
    backend.setInputSignal(signal);
    WaveInCapture capture(backend);
    NullSink sink(8000, 1);
    ASSERT_TRUE(capture.open(sink, 2));
    EXPECT_EQ(capture.framesPerBuffer(), 800);
    EXPECT_EQ(capture.samplesPerBuffer(), 800);
    capture.start();
    auto device = backend.input(1);
    ASSERT_NE(device, nullptr);
    device->advanceFrames(800 * 40); // more than the 32 blocks: the rest is lost
    WorkerThread::Stop stop;         // never requested
    std::vector<Sample> block(800);
    for (int b = 0; b < 32; ++b) {
        ASSERT_TRUE(capture.read(block, stop));
        for (size_t i = 0; i < block.size(); i += 37)
            ASSERT_EQ(block[i], Sample(signal[(size_t(b) * 800 + i) % 300]) * 16) << b << " " << i;
    }
    // Every read queued its block again, so capture goes on.
    device->advanceFrames(800);
    ASSERT_TRUE(capture.read(block, stop));
    capture.close();
    EXPECT_FALSE(capture.isOpen());
}

// A thread body holding a share of the capture reads it block by block, on real threads,
// and its stop ends a read that is waiting for the next block.
TEST(WaveInCaptureTest, BodyOwningTheCaptureReadsItAndStopsWhileWaiting) {
    platform::VirtualPcmDeviceBackend backend;
    auto capture = std::make_shared<WaveInCapture>(backend);
    NullSink sink(8000, 1);
    ASSERT_TRUE(capture->open(sink, 2));
    capture->start();
    auto device = backend.input(1);
    ASSERT_NE(device, nullptr);
    auto blocks = std::make_shared<std::atomic<int>>(0);
    WorkerThread reader("kav-capture", [capture, blocks](WorkerThread::Stop& stop) {
        std::vector<Sample> block(size_t(capture->samplesPerBuffer()));
        while (capture->read(block, stop)) ++*blocks;
    });
    reader.start();
    device->advanceFrames(800 * 3);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (*blocks < 3 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(*blocks, 3);
    EXPECT_TRUE(reader.stop(5000)) << "the read waiting for a fourth block missed the stop";
    EXPECT_EQ(*blocks, 3);
}

TEST(WaveInCaptureTest, RefusedDeviceLeavesNothingOpen) {
    platform::VirtualPcmDeviceBackend backend(2);
    WaveInCapture capture(backend);
    NullSink sink(44100, 2);
    EXPECT_FALSE(capture.open(sink, 9));
    EXPECT_FALSE(capture.isOpen());
    WorkerThread::Stop stop;
    std::vector<Sample> block(8820);
    EXPECT_FALSE(capture.read(block, stop));
}

TEST(WaveInCaptureTest, PreferredInputDevice) {
    platform::VirtualPcmDeviceBackend backend;
    EXPECT_EQ(preferredInputDevice(backend, 3), 2);
    EXPECT_EQ(preferredInputDevice(backend, 0), backend.preferredInputDevice());
}

TEST(WaveInCaptureTest, RecordLines) {
    platform::VirtualPcmDeviceBackend virt;
    EXPECT_EQ(recordLineCount(virt, 0), 3);
    EXPECT_EQ(recordLineName(virt, 0, 1), "Line");
    EXPECT_EQ(recordLineName(virt, 0, -1), kRecordMixerName);
    EXPECT_TRUE(selectRecordLine(virt, 0, 1, 0));
    const auto lines = virt.mixer(0)->recordLines();
    EXPECT_EQ(lines[1].level, mixerLevel(0));
    EXPECT_TRUE(lines[1].on);
    EXPECT_FALSE(lines[0].on);
    EXPECT_EQ(lines[0].level, 0);
    EXPECT_FALSE(selectRecordLine(virt, -1, 1, 0));
    EXPECT_FALSE(selectRecordLine(virt, 0, -1, 0));
    platform::NullPcmDeviceBackend none;
    EXPECT_EQ(recordLineCount(none, 0), 0);
    EXPECT_FALSE(selectRecordLine(none, 0, 0, 0));
}

} // namespace
} // namespace kav
