#include "audio/WaveOutPlayer.h"
#include "audio/output/DeviceVolumes.h"
#include "audio/output/MixerLines.h"
#include "audio/output/OutputDevices.h"
#include "core/ManualDispatcher.h"
#include "platform/NullPcmDeviceBackend.h"
#include "platform/VirtualPcmDeviceBackend.h"
#include "platform/alsa/AlsaPcmDeviceBackend.h"
#include "tests/audio/WaveOutTestSupport.h"
#include "tests/core/Eventually.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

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

// A back end that lists no devices plays on its default device: entry 0 is all the list
// has, and it is the preferred one.
TEST(WaveOutDevicesTest, AnEmptyListPrefersTheDefaultDevice) {
    platform::VirtualPcmDeviceBackend none(0);
    EXPECT_EQ(outputDeviceCount(none), 1);
    EXPECT_EQ(outputDeviceName(none, 0), "[Default Sound Out]");
    EXPECT_EQ(outputDeviceName(none, 1), "");
    EXPECT_EQ(preferredOutputDevice(none) + 1, 0);
    EXPECT_EQ(preferredInputDevice(none, 0), -1);
    EXPECT_EQ(preferredInputDevice(none, 2), 1);
}

// The same through ALSA with only a "default" PCM configured (a ~/.asoundrc on a machine
// whose configuration gives no hints): the preferred output opens and plays.
TEST(WaveOutDevicesTest, AlsaWithOnlyADefaultDevicePlaysOnIt) {
    test::TempFolder dir("alsadefault");
    const std::string raw = dir.file("out.raw"), conf = dir.file("asound.conf");
    {
        std::ofstream out(conf);
        out << "pcm.!default { type file\n slave.pcm { type null }\n file \"" << raw
            << "\"\n format raw }\n";
    }
    const char* saved = std::getenv("ALSA_CONFIG_PATH");
    const std::string keep = saved ? saved : "";
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    platform::alsaReloadConfiguration();
    {
        platform::AlsaPcmDeviceBackend backend;
        EXPECT_EQ(outputDeviceCount(backend), 1);
        EXPECT_EQ(outputDeviceName(backend, 0), "[Default Sound Out]");
        const int preferred = preferredOutputDevice(backend) + 1;
        EXPECT_EQ(preferred, 0);
        EXPECT_EQ(preferredInputDevice(backend, 0), -1);

        VirtualClock clock;
        ManualDispatcher dispatcher(clock);
        WaveOutPlayer player(backend, dispatcher);
        player.setDevice(1);
        EXPECT_FALSE(player.play(SourceRef::make<test::RampSource>(44100, 2, 4410)));
        EXPECT_EQ(player.lastOpenError(), "no such ALSA device");

        player.setDevice(preferred);
        ASSERT_TRUE(player.play(SourceRef::make<test::RampSource>(44100, 2, 4410)))
            << player.lastOpenError();
        EXPECT_EQ(player.lastOpenError(), "");
        std::error_code ec;
        test::eventually([&] { return std::filesystem::file_size(raw, ec) >= 4410u * 4; });
        player.stop();
        EXPECT_EQ(std::filesystem::file_size(raw, ec), 4410u * 4);
    }
    if (saved)
        ::setenv("ALSA_CONFIG_PATH", keep.c_str(), 1);
    else
        ::unsetenv("ALSA_CONFIG_PATH");
    platform::alsaReloadConfiguration();
}

// A listed ALSA device that will not open: the player's open error carries the device's
// name and ALSA's own words for the failure, as the System Log line quotes it.
TEST(WaveOutDevicesTest, AlsaRefusalReachesThePlayerInAlsaWords) {
    test::TempFolder dir("alsarefuse");
    const std::string conf = dir.file("asound.conf");
    {
        std::ofstream out(conf);
        out << "pcm.kavgone { type hw\n card 97\n hint { show on description \"Gone\" } }\n";
    }
    const char* saved = std::getenv("ALSA_CONFIG_PATH");
    const std::string keep = saved ? saved : "";
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    platform::alsaReloadConfiguration();
    {
        platform::AlsaPcmDeviceBackend backend;
        ASSERT_EQ(outputDeviceName(backend, 1), "Gone");
        VirtualClock clock;
        ManualDispatcher dispatcher(clock);
        WaveOutPlayer player(backend, dispatcher);
        player.setDevice(1);
        EXPECT_FALSE(player.play(SourceRef::make<test::RampSource>(44100, 2, 4410)));
        const std::string prefix = "ALSA device \"kavgone\": ";
        EXPECT_EQ(player.lastOpenError().rfind(prefix, 0), 0u) << player.lastOpenError();
        EXPECT_GT(player.lastOpenError().size(), prefix.size()) << "ALSA's text follows";
    }
    if (saved)
        ::setenv("ALSA_CONFIG_PATH", keep.c_str(), 1);
    else
        ::unsetenv("ALSA_CONFIG_PATH");
    platform::alsaReloadConfiguration();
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

TEST(WaveOutDevicesTest, ParsesTheBackEndNames) {
    struct Case {
        const char* text;
        PcmBackendKind kind;
        const char* dir;
    };
    for (Case c :
         {Case{"alsa", PcmBackendKind::alsa, ""}, Case{" null ", PcmBackendKind::null, ""},
          Case{"wav:/tmp/out", PcmBackendKind::wav, "/tmp/out"},
          Case{"wav:", PcmBackendKind::invalid, ""}, Case{"pulse", PcmBackendKind::invalid, ""},
          Case{"", PcmBackendKind::invalid, ""}}) {
        const PcmBackendChoice choice = parsePcmBackend(c.text);
        EXPECT_EQ(choice.kind, c.kind) << c.text;
        EXPECT_EQ(choice.directory, c.dir) << c.text;
    }
    EXPECT_EQ(makePcmDeviceBackend(parsePcmBackend("null"))->kind(), "null");
    EXPECT_EQ(makePcmDeviceBackend(parsePcmBackend("wav:/x"))->kind(), "wav");
    EXPECT_EQ(makePcmDeviceBackend(parsePcmBackend("bogus")), nullptr);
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
