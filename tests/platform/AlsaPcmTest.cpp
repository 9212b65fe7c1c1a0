// The ALSA back end for real, through ALSA's own null and file plugins set up by the test:
// no sound card is needed, and the plugins take data as fast as it comes.
#include "platform/QueuedCaptureDevice.h"
#include "platform/QueuedPcmDevice.h"
#include "platform/alsa/AlsaCaptureStream.h"
#include "platform/alsa/AlsaPcmDeviceBackend.h"
#include "platform/alsa/AlsaPcmStream.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace kav::platform {
namespace {

// A suite with its own ALSA configuration in a temporary folder, taken back afterwards.
class AlsaConfiguredTest : public ::testing::Test {
protected:
    // Shared by the suites that derive from this class. That works because GoogleTest ends one
    // suite with TearDownTestSuite() before it sets up the next, so both names are free to be set
    // again.
    static inline std::filesystem::path dir;
    static inline std::string rawFile;

    // `configuration` gets the raw output file's name.
    static void configure(const std::string& name,
                          const std::function<std::string(const std::string&)>& configuration) {
        dir = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        rawFile = (dir / "out.raw").string();
        std::ofstream conf(dir / "asound.conf");
        conf << configuration(rawFile);
        // Closed here so that the whole text has left the stream's buffer before ALSA reads the
        // file in the reload below.
        conf.close();
        ::setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);
        alsaReloadConfiguration();
    }
    static void TearDownTestSuite() {
        ::unsetenv("ALSA_CONFIG_PATH");
        // The variable is gone by now, so ALSA goes back to its usual configuration and no longer
        // refers to the folder that is deleted next.
        alsaReloadConfiguration();
        std::filesystem::remove_all(dir);
    }
};

class AlsaPcmTest : public AlsaConfiguredTest {
protected:
    static void SetUpTestSuite() {
        // kavnull swallows what it gets, kavfile writes the samples to the raw file and passes
        // them on to kavnull, and kavfixed needs a sound card numbered 97, so that opening it
        // fails though its name is known. Only the first two carry a hint, which puts them in the
        // device list.
        configure("kav-alsa-", [](const std::string& raw) {
            return "pcm.kavnull { type null\n hint { show on description \"KAV Test Null\" } }\n"
                   "pcm.kavfile { type file\n slave.pcm \"kavnull\"\n file \"" +
                   raw +
                   "\"\n format raw\n hint { show on description \"KAV Test File\" } }\n"
                   "pcm.kavfixed { type hw\n card 97 }\n";
        });
    }
};

// The devices the ALSA back end makes, by ALSA name.
std::unique_ptr<QueuedPcmDevice> alsaOutput(std::string name) {
    return std::make_unique<QueuedPcmDevice>(std::make_unique<AlsaPcmStream>(std::move(name)));
}
std::unique_ptr<QueuedCaptureDevice> alsaInput(std::string name) {
    return std::make_unique<QueuedCaptureDevice>(
        std::make_unique<AlsaCaptureStream>(std::move(name)));
}

// Sample memory cut into equal blocks, with one header for each. The headers point into `memory`,
// so it must not be resized, and the object has to live until the device is done with the blocks.
// `samples` counts every channel: Blocks(16, 2 * 441) holds 14112 values, and header 1 starts at
// index 882.
struct Blocks {
    std::vector<int16_t> memory;
    std::vector<PcmBuffer> headers;
    Blocks(size_t count, size_t samples) : memory(count * samples), headers(count) {
        for (size_t i = 0; i < count; ++i) {
            headers[i].memory = std::span<int16_t>(memory.data() + i * samples, samples);
            headers[i].samples = samples;
        }
    }
};

TEST_F(AlsaPcmTest, ListsConfiguredDevicesWithTheirDescriptions) {
    AlsaPcmDeviceBackend backend;
    const auto hints = alsaDeviceHints(false);
    bool sawNull = false, sawFile = false;
    for (const auto& h : hints) {
        sawNull = sawNull || (h.name == "kavnull" && h.description == "KAV Test Null");
        sawFile = sawFile || (h.name == "kavfile" && h.description == "KAV Test File");
    }
    EXPECT_TRUE(sawNull);
    EXPECT_TRUE(sawFile);
    EXPECT_EQ(backend.outputDeviceCount(), int(hints.size()));
    // Index -1 stands for the default device; an index past the end gives an empty name, which
    // open() refuses as noDevice (see MissingDevicesAreRefused).
    EXPECT_EQ(alsaDeviceName(false, -1), "default");
    EXPECT_EQ(alsaDeviceName(false, 1000), "");
    // The mixer card is what follows CARD= up to a comma; a name without CARD= falls back to the
    // default mixer.
    EXPECT_EQ(alsaMixerCardOf("sysdefault:CARD=PCH"), "hw:PCH");
    EXPECT_EQ(alsaMixerCardOf("hdmi:CARD=HDMI,DEV=0"), "hw:HDMI");
    EXPECT_EQ(alsaMixerCardOf("pulse"), "default");
}

// A refused open says why in ALSA's words: the device's name and ALSA's error text.
TEST_F(AlsaPcmTest, MissingDevicesAreRefused) {
    auto unknown = alsaOutput("kav-no-such-device");
    EXPECT_NE(unknown->open({44100, 2}, PcmOpenMode::convert, nullptr), PcmResult::ok);
    EXPECT_EQ(unknown->lastOpenError(),
              std::string("ALSA device \"kav-no-such-device\": ") + snd_strerror(-ENOENT));
    auto noCard = alsaOutput("kavfixed");
    EXPECT_NE(noCard->open({44100, 2}, PcmOpenMode::convert, nullptr), PcmResult::ok);
    EXPECT_EQ(noCard->lastOpenError().rfind("ALSA device \"kavfixed\": ", 0), 0u)
        << noCard->lastOpenError();
    auto empty = alsaOutput("");
    EXPECT_EQ(empty->open({44100, 2}, PcmOpenMode::convert, nullptr), PcmResult::noDevice);
    EXPECT_EQ(empty->lastOpenError(), "no such ALSA device");
    EXPECT_FALSE(empty->isOpen());
    // A later open that works forgets the old error.
    auto null = alsaOutput("kavnull");
    EXPECT_EQ(null->open({44100, 0}, PcmOpenMode::exact, nullptr), PcmResult::badFormat);
    EXPECT_EQ(null->lastOpenError(), "cannot play 44100 Hz, 0 channels");
    EXPECT_EQ(null->open({44100, 2}, PcmOpenMode::exact, nullptr), PcmResult::ok);
    EXPECT_EQ(null->lastOpenError(), "");
}

TEST_F(AlsaPcmTest, FilePluginReceivesEverySampleWithGain) {
    std::filesystem::remove(rawFile);
    std::atomic<int> notified{0};
    Blocks blocks(16, 2 * 441);
    // Runs from -2500 to 2499, so negative samples go through the gain as well, and as 882 is no
    // multiple of 5000 neighbouring blocks differ.
    for (size_t i = 0; i < blocks.memory.size(); ++i) blocks.memory[i] = int16_t(i % 5000 - 2500);
    {
        auto d = alsaOutput("kavfile");
        ASSERT_EQ(d->open({44100, 2}, PcmOpenMode::exact, [&] { ++notified; }), PcmResult::ok);
        d->setGain(kPcmUnityGain / 4);
        for (auto& h : blocks.headers) ASSERT_TRUE(d->write(h));
        while (!blocks.headers.back().done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (auto& h : blocks.headers) EXPECT_TRUE(h.done());
        EXPECT_GE(notified.load(), 1);
        d->close();
    }
    // Read only after close() and the end of `d`, when the device no longer writes to the file.
    std::ifstream f(rawFile, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
    // 16 blocks of 882 samples make 28224 bytes. The size is asserted first because the loop reads
    // that many without further checks.
    ASSERT_EQ(bytes.size(), blocks.memory.size() * 2);
    for (size_t i = 0; i < blocks.memory.size(); ++i) {
        int16_t v;
        std::memcpy(&v, bytes.data() + i * 2, 2);
        // The product needs 64 bits, and the right shift rounds down: a negative result with a
        // fraction goes away from zero, and the device has to round the same way.
        ASSERT_EQ(v, int16_t((int64_t(blocks.memory[i]) * (kPcmUnityGain / 4)) >> 24)) << i;
    }
}

TEST_F(AlsaPcmTest, PauseHoldsAndResetGivesBack) {
    auto d = alsaOutput("kavnull");
    ASSERT_EQ(d->open({22050, 1}, PcmOpenMode::exact, nullptr), PcmResult::ok);
    // Paused before the first write, so that no block can slip through to the null device, which
    // would take it at once.
    d->pause();
    Blocks blocks(4, 2205);
    for (auto& h : blocks.headers) d->write(h);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(blocks.headers[3].done()) << "nothing goes while paused";
    d->reset();
    for (auto& h : blocks.headers) EXPECT_FALSE(h.queued());
    Blocks more(2, 2205);
    // Written without a restart(): the wait below can end only if reset() has lifted the pause
    // too.
    for (auto& h : more.headers) d->write(h);
    while (!more.headers[1].done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d->pause();
    d->restart();
    // `blocks` and `more` were declared after `d` and are destroyed before it, so the device has
    // to let go of them here.
    d->close();
    EXPECT_FALSE(d->isOpen());
}

TEST_F(AlsaPcmTest, CaptureFromNullFillsBlocks) {
    auto d = alsaInput("kavnull");
    std::atomic<int> notified{0};
    ASSERT_EQ(d->open({8000, 1}, PcmOpenMode::exact, [&] { ++notified; }), PcmResult::ok);
    Blocks blocks(3, 800);
    for (auto& h : blocks.headers) d->addBuffer(h);
    d->start();
    while (!blocks.headers[2].done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(blocks.headers[0].samples, 800u);
    EXPECT_GE(notified.load(), 1);
    d->reset();
    // The callback refers to `notified`, which is destroyed before `d`, so the device is closed
    // while the counter still exists.
    d->close();
}

// A machine whose configuration defines only "default" (a ~/.asoundrc, or one that gives no
// hints): the list is empty, the preferred device is the default one, and it plays.
class AlsaDefaultOnlyTest : public AlsaConfiguredTest {
protected:
    static void SetUpTestSuite() {
        configure("kav-alsa-default-", [](const std::string& raw) {
            // The ! makes this definition replace an earlier one instead of being merged into it.
            // It has no hint, so the list stays empty.
            return "pcm.!default { type file\n slave.pcm { type null }\n file \"" + raw +
                   "\"\n format raw }\n";
        });
    }
};

TEST_F(AlsaDefaultOnlyTest, NoHintsAndTheDefaultDevicePlays) {
    AlsaPcmDeviceBackend backend;
    EXPECT_TRUE(alsaDeviceHints(false).empty());
    EXPECT_EQ(backend.outputDeviceCount(), 0);
    EXPECT_EQ(backend.outputDeviceName(0), "");
    EXPECT_EQ(backend.preferredOutputDevice(), -1);
    EXPECT_EQ(backend.inputDeviceCount(), 0);
    EXPECT_EQ(backend.preferredInputDevice(), -1);
    EXPECT_TRUE(alsaOutputAvailable());
    EXPECT_EQ(backend.makeOutputDevice(0)->open({44100, 2}, PcmOpenMode::convert, nullptr),
              PcmResult::noDevice);

    std::filesystem::remove(rawFile);
    Blocks blocks(4, 2 * 441);
    for (size_t i = 0; i < blocks.memory.size(); ++i) blocks.memory[i] = int16_t(i % 3000);
    {
        auto d = backend.makeOutputDevice(-1);
        ASSERT_EQ(d->open({44100, 2}, PcmOpenMode::convert, nullptr), PcmResult::ok)
            << d->lastOpenError();
        for (auto& h : blocks.headers) ASSERT_TRUE(d->write(h));
        while (!blocks.headers.back().done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        d->close();
    }
    // 3528 samples of two bytes make 7056 bytes, so nothing was dropped or resampled on the way.
    EXPECT_EQ(std::filesystem::file_size(rawFile), blocks.memory.size() * 2);
}

} // namespace
} // namespace kav::platform
