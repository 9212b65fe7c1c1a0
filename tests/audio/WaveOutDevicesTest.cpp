/*
 * Checks how playback devices are listed, how a device's mixer lines are read and set, and how the
 * audio back end is chosen. Virtual and null back ends take the place of hardware, so the expected
 * names and counts are fixed. Device lists put a default entry first, while the mixer line calls
 * use the back end's own index, so the same number can mean different devices.
 */
#include "audio/output/DeviceVolumes.h"
#include "audio/output/MixerLines.h"
#include "audio/output/OutputDevices.h"
#include "platform/NullPcmDeviceBackend.h"
#include "platform/VirtualPcmDeviceBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kav {
namespace {

struct LogRecorder : LogSink {
    std::vector<std::string> lines;
    void systemLog(std::string_view text) override { lines.emplace_back(text); }
};

TEST(WaveOutDevicesTest, EntryZeroIsTheDefaultDevice) {
    platform::VirtualPcmDeviceBackend backend(3);
    EXPECT_EQ(outputDeviceCount(backend), 4);
    EXPECT_EQ(outputDeviceName(backend, 0), "[Default Sound Out]");
    EXPECT_EQ(outputDeviceName(backend, 1), "Virtual Output 1");
    EXPECT_EQ(outputDeviceName(backend, 3), "Virtual Output 3");
    EXPECT_EQ(outputDeviceName(backend, 4), "");
    EXPECT_EQ(preferredOutputDevice(backend), 0);
}

TEST(WaveOutDevicesTest, OutputLinesOrNoChannelsFound) {
    platform::VirtualPcmDeviceBackend virt;
    EXPECT_EQ(listOutputLines(virt, 1), 4);
    EXPECT_EQ(outputLineName(virt, 1, 1), "Mic");
    EXPECT_EQ(outputLineChoices(virt, 1), (std::vector<std::string>{"PCM", "Mic", "Line", "CD"}));
    EXPECT_TRUE(setOutputLineVolume(virt, 1, 1, -10));
    EXPECT_EQ(virt.mixer(1)->outputLines()[1].level, mixerLevel(-10));
    EXPECT_TRUE(virt.mixer(1)->outputLines()[1].on);
    EXPECT_TRUE(setOutputLineVolume(virt, 1, 1, kDbSilence));
    EXPECT_EQ(virt.mixer(1)->outputLines()[1].level, 0);
    // Negative device or line, or a line past the end: nothing happens.
    EXPECT_FALSE(setOutputLineVolume(virt, -1, 1, 0));
    EXPECT_FALSE(setOutputLineVolume(virt, 1, -1, 0));
    EXPECT_FALSE(setOutputLineVolume(virt, 1, 4, 0));
    EXPECT_EQ(listOutputLines(virt, -1), 0);

    platform::NullPcmDeviceBackend none;
    EXPECT_EQ(listOutputLines(none, 0), 0);
    EXPECT_EQ(outputLineChoices(none, 0), (std::vector<std::string>{"No channels found"}));
    EXPECT_FALSE(setOutputLineVolume(none, 0, 0, 0));
}

TEST(WaveOutDevicesTest, BackEndFromEnvironmentThenSetting) {
    const char* saved = std::getenv("KAV_AUDIO");
    // The value is copied because changing the environment may invalidate the pointer that getenv
    // returned.
    const std::string keep = saved ? saved : "";
    LogRecorder log;
    ::setenv("KAV_AUDIO", "null", 1);
    // The environment variable wins over the setting; the wav setting takes effect once the
    // variable is unset.
    EXPECT_EQ(openOutputBackend("wav:/tmp", &log)->kind(), "null");
    ::unsetenv("KAV_AUDIO");
    EXPECT_EQ(openOutputBackend("wav:/tmp", &log)->kind(), "wav");
    EXPECT_EQ(openOutputBackend(" null", &log)->kind(), "null");
    // A name that is no back end is logged once and ALSA (or its fallback) is used.
    auto b = openOutputBackend("oss", &log);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->kind() == "alsa" || b->kind() == "null");
    // Opened again with the same recorder, so the count below shows that the repeat adds no second
    // line.
    openOutputBackend("oss", &log);
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const std::string& l) { return l.find("oss") != std::string::npos; }),
        1);
    if (saved) ::setenv("KAV_AUDIO", keep.c_str(), 1);
}

} // namespace
} // namespace kav
