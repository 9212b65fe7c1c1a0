// Announcements from outside a running headless kav on the wav sound back end, on the real
// clock: requests written into its remote folder, the buttons of a FIFO that speaks the
// joystick API, and a script's program. What was heard is read from the device's file,
// which is played in real time: frame k of it was heard k / 44100 s after its first.
#include "audio/WavFileWriter.h"
#include "core/Ini.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "playback/PlayRequest.h"
#include "tests/app/ProcessSupport.h"
#include "tests/core/Eventually.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"
#include "tests/platform/FakeJoystick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
using test::eventually;
using test::readText;
using test::TempFolder;

constexpr int kRate = 44100;  // the device file: 16-bit stereo
constexpr int kLoud = 5000;   // announcements play at 10000, music at 1000
constexpr int kAudible = 300; // anything but silence
constexpr size_t kWavHeader = 44;

double seconds(Steady::duration d) {
    return std::chrono::duration<double>(d).count();
}

class ExternalTriggersLive : public ::testing::Test {
protected:
    ~ExternalTriggersLive() override {
        for (pid_t pid : players_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    std::string data(const std::string& instance = "") const {
        const std::string root = root_.path().string() + "/Orlenfeld/KAV";
        return instance.empty() ? root : root + "/" + instance;
    }
    std::string remote(const std::string& name, const std::string& instance = "") const {
        return data(instance) + "/ZAZuzizur/" + name;
    }
    std::string settings(const std::string& instance = "") const {
        return data(instance) + "/settings.ini";
    }
    // What the first device of a player heard ("" the default player's).
    std::string device(const std::string& instance = "") const {
        return root_.path().string() + "/wav" + instance + "/device1.wav";
    }

    // Settings every player of these tests starts with: nothing scheduled, zones at 0 dB.
    void prepare(const std::string& instance, bool autostart) {
        fs::create_directories(data(instance) + "/Music");
        fs::create_directories(data(instance) + "/Announcements");
        fs::create_directories(data(instance) + "/ZAZuzizur");
        const std::string s = settings(instance);
        iniSetBool(s, "settings", "autostart", autostart);
        iniSetBool(s, "settings", "sequence", false);
        iniSetBool(s, "settings", "autoselectmusic", autostart);
        iniSetBool(s, "settings", "zazuzizur", true);
        for (int z = 0; z < 2; ++z) {
            iniSetDb(s, "zones", indexedKey("musicvolume", z, ""), 0);
            iniSetDb(s, "zones", indexedKey("annvolume", z, ""), 0);
        }
    }

    // A square wave at 8000 Hz mono whose 16-bit amplitude is `amplitude`.
    void tone(const std::string& record, double secondsLong, int amplitude) {
        setItemAudioType(record, kAudioWav);
        WavFileWriter writer(itemAudioPath(record), 8000, 1, 0);
        std::vector<Sample> block(size_t(8000 * secondsLong));
        for (size_t i = 0; i < block.size(); ++i) block[i] = (i % 24 < 12 ? 16 : -16) * amplitude;
        writer.write(block);
    }
    std::string announcement(const std::string& name, double secondsLong,
                             const std::string& instance = "") {
        const std::string record = data(instance) + "/Announcements/" + name + ".raf";
        tone(record, secondsLong, 10000);
        return record;
    }
    void music(const std::string& name, double secondsLong) {
        tone(data() + "/Music/" + name + ".raf", secondsLong, 1000);
    }

    pid_t startPlayer(const std::string& instance = "") {
        fs::create_directories(fs::path(device(instance)).parent_path());
        std::vector<std::string> args{"-service"};
        if (!instance.empty()) args.insert(args.end(), {"-x", instance});
        const pid_t pid =
            test::spawnProgram(KAV_BINARY_DIR "/app/kav", args,
                               test::environmentWith({{"KAV_COMMON_APPDATA", root_.path().string()},
                                                      {"KAV_AUDIO", "wav:" + root_.path().string() +
                                                                        "/wav" + instance},
                                                      {"TZ", "UTC0"}}),
                               root_.path().string() + "/kav" + instance + ".out");
        EXPECT_GE(pid, 0);
        players_.push_back(pid);
        // Ready once its start sequence (the watcher first) has run.
        EXPECT_TRUE(eventually(
            [&] {
                return fs::exists(remote("annlist.dat", instance)) &&
                       count(systemLog(instance), "KAV Ambiora Run") > 0;
            },
            20s))
            << readText(root_.path().string() + "/kav" + instance + ".out");
        return pid;
    }
    void endPlayer(pid_t pid) {
        ::kill(pid, SIGINT);
        int status = 0;
        if (!eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 15s)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            ADD_FAILURE() << "kav did not end on SIGINT";
        }
        std::erase(players_, pid);
    }

    // A request as a client writes it.
    void request(const std::string& file, uint32_t type, const std::string& name,
                 const std::string& instance = "") {
        std::ofstream(remote(file, instance), std::ios::binary) << playRequestBytes(type, name);
    }

    // Frames in the device file now.
    int64_t frames(const std::string& instance = "") const {
        std::error_code ec;
        const auto size = fs::file_size(device(instance), ec);
        return ec || size < kWavHeader ? 0 : int64_t(size - kWavHeader) / 4;
    }
    // The first frame at or after `from` whose left sample reaches `level`, or with
    // `below` the first of 10 ms that all stay under it, once the file holds it.
    std::optional<int64_t> firstFrame(int64_t from, int level, bool below = false,
                                      const std::string& instance = "") const {
        const std::string bytes = readText(device(instance));
        int64_t quietSince = -1;
        for (size_t at = kWavHeader + size_t(from) * 4; at + 4 <= bytes.size(); at += 4) {
            const auto s = int16_t(uint16_t(uint8_t(bytes[at])) |
                                   uint16_t(uint16_t(uint8_t(bytes[at + 1])) << 8));
            const int64_t frame = int64_t(at - kWavHeader) / 4;
            if (!below && std::abs(s) >= level) return frame;
            if (below && std::abs(s) >= level)
                quietSince = -1;
            else if (below && quietSince < 0)
                quietSince = frame;
            if (below && quietSince >= 0 && frame - quietSince >= kRate / 100) return quietSince;
        }
        return std::nullopt;
    }
    std::optional<int64_t> awaitFrame(int64_t from, int level, bool below = false,
                                      const std::string& instance = "") const {
        std::optional<int64_t> found;
        eventually([&] { return (found = firstFrame(from, level, below, instance)).has_value(); },
                   20s);
        return found;
    }
    // The System Log lines of a player so far.
    std::string systemLog(const std::string& instance = "") const {
        std::string all;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(data(instance) + "/Logs", ec))
            if (f.path().filename().string().rfind("System Log", 0) == 0)
                all += readText(f.path().string());
        return all;
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    test::ScopedZone zone_{"UTC0"};
    TempFolder root_{"live-outside"};
    std::vector<pid_t> players_;
};

TEST_F(ExternalTriggersLive, ARequestCutsTheMusicWithinTwoSecondsAndItsFilesGo) {
    prepare("", true);
    music("Bed", 60);
    announcement("Sale", 1.0);
    const pid_t pid = startPlayer();
    ASSERT_TRUE(awaitFrame(0, kAudible)) << "the music did not start";

    // A library announcement, by name.
    int64_t asked = frames();
    request("sale.ply", kRequestAnnouncement, "Sale");
    std::optional<int64_t> heard = awaitFrame(asked, kLoud);
    ASSERT_TRUE(heard) << systemLog();
    EXPECT_LT(double(*heard - asked) / kRate, 2.0);
    EXPECT_TRUE(eventually([&] { return !fs::exists(remote("sale.ply")); }));

    // Raw audio the client recorded into the folder: 16-bit mono at 22050 Hz.
    std::string raw;
    for (int i = 0; i < 22050; ++i) {
        const int16_t s = i % 40 < 20 ? 10000 : -10000;
        raw += char(s & 0xFF);
        raw += char((s >> 8) & 0xFF);
    }
    std::ofstream(remote("take.aud"), std::ios::binary) << raw;
    const std::optional<int64_t> quietAgain = awaitFrame(*heard, kLoud, true);
    ASSERT_TRUE(quietAgain);
    asked = std::max(frames(), *quietAgain);
    request("take.ply", kRequestAudioFile, "take.aud");
    heard = awaitFrame(asked, kLoud);
    ASSERT_TRUE(heard) << systemLog();
    EXPECT_LT(double(*heard - asked) / kRate, 2.0);
    EXPECT_TRUE(eventually([&] { return !fs::exists(remote("take.ply")); }));
    EXPECT_TRUE(eventually([&] { return !fs::exists(remote("take.aud")); }));
    EXPECT_EQ(count(systemLog(), "ZAZuzizur Announcement"), 1u);
    EXPECT_EQ(count(systemLog(), "Announcement: Sale"), 1u);
    endPlayer(pid);
    EXPECT_FALSE(fs::exists(remote("annlist.dat")));
}

TEST_F(ExternalTriggersLive, ARequestNamingAFileOutsideTheFolderIsRefusedAndEveryFileStays) {
    prepare("", false);
    const std::string x = data() + "/Music/x.raf";
    tone(x, 1.0, 10000);
    std::ofstream(data() + "/Music/x.aud") << std::string(4410, 'x');
    startPlayer();
    request("up.ply", kRequestAnnouncement, "../Music/x");
    request("up2.ply", kRequestAudioFile, "../Music/x.aud");
    ASSERT_TRUE(eventually([&] { return count(systemLog(), "ZAZuzizur request") == 2; }))
        << systemLog();
    std::this_thread::sleep_for(500ms);
    for (const std::string& kept :
         {remote("up.ply"), remote("up2.ply"), x, itemAudioPath(x), data() + "/Music/x.aud"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_EQ(count(systemLog(), "Announcement"), 0u) << systemLog();
}

// The named player's folder is linked to the default player's, so both watch one folder.
TEST_F(ExternalTriggersLive, TwoPlayersOnOneFolderPlayARequestOnce) {
    prepare("", false);
    prepare("Shop2", false);
    fs::remove(data("Shop2") + "/ZAZuzizur");
    fs::create_directory_symlink(data() + "/ZAZuzizur", data("Shop2") + "/ZAZuzizur");
    announcement("Sale", 0.5);
    announcement("Sale", 0.5, "Shop2");
    startPlayer();
    startPlayer("Shop2");
    // Together, so both players are woken for the same requests.
    constexpr int kRequests = 6;
    for (int i = 0; i < kRequests; ++i)
        request("r" + std::to_string(i) + ".ply", kRequestAnnouncement, "Sale");
    auto played = [&] {
        return count(systemLog(), "Announcement: Sale") +
               count(systemLog("Shop2"), "Announcement: Sale");
    };
    EXPECT_TRUE(eventually([&] { return played() == kRequests; })) << played();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(played(), size_t(kRequests)) << systemLog() << systemLog("Shop2");
    for (int i = 0; i < kRequests; ++i)
        EXPECT_FALSE(fs::exists(remote("r" + std::to_string(i) + ".ply")));
}

TEST_F(ExternalTriggersLive, AJoystickButtonPlaysItsAnnouncement) {
    prepare("", false);
    const std::string js = root_.path().string() + "/js0";
    iniSetBool(settings(), "settings", "hardware", true);
    iniSetInt(settings(), "settings", "hardwareand", 0x0F);
    iniSetString(settings(), "settings", "hardwaredevice", js);
    setAnnOrder(announcement("Alarm", 0.5), 0);
    test::FakeJoystick fifo(js);
    startPlayer();
    std::this_thread::sleep_for(2500ms); // the first poll comes 2 s after the start
    const int64_t asked = frames();
    ASSERT_TRUE(fifo.button(0, true));
    const std::optional<int64_t> heard = awaitFrame(asked, kLoud);
    ASSERT_TRUE(heard) << systemLog();
    EXPECT_EQ(count(systemLog(), "Announcement: Alarm"), 1u);
}

// A script's program starts 5.8 s after its announcement is heard; with "W" the music
// that follows waits until the program has ended.
TEST_F(ExternalTriggersLive, AScriptsProgramRunsAfterItsAnnouncementAndHoldsTheNextItem) {
    prepare("", true);
    music("Bed", 60);
    const std::string started = root_.file("started");
    const std::string ended = root_.file("ended");
    writeItemScript(announcement("Promo", 1.0), "Today only\r\n--EXEC W\r\n/bin/sh -c \"touch " +
                                                    started + "; sleep 2; touch " + ended + "\"");
    startPlayer();
    ASSERT_TRUE(awaitFrame(0, kAudible)) << "the music did not start";

    const int64_t asked = frames();
    const Steady::time_point askedAt = Steady::now();
    request("promo.ply", kRequestAnnouncement, "Promo");
    std::optional<Steady::time_point> startedAt, endedAt;
    ASSERT_TRUE(eventually(
        [&] {
            if (!startedAt && fs::exists(started)) startedAt = Steady::now();
            if (!endedAt && fs::exists(ended)) endedAt = Steady::now();
            return endedAt.has_value();
        },
        20s))
        << systemLog();
    const std::optional<int64_t> heard = firstFrame(asked, kLoud);
    ASSERT_TRUE(heard);
    const Steady::time_point heardAt =
        askedAt + std::chrono::microseconds((*heard - asked) * 1'000'000 / kRate);
    EXPECT_NEAR(seconds(*startedAt - heardAt), 5.8, 0.5);

    // After the announcement: silence until the program has ended, then the music.
    const std::optional<int64_t> over = awaitFrame(*heard, kLoud, true);
    ASSERT_TRUE(over);
    const std::optional<int64_t> next = awaitFrame(*over + kRate / 10, kAudible);
    ASSERT_TRUE(next) << systemLog();
    const Steady::time_point nextAt =
        askedAt + std::chrono::microseconds((*next - asked) * 1'000'000 / kRate);
    EXPECT_GT(seconds(nextAt - *endedAt), -0.2) << "the music came back before the program ended";
    EXPECT_LT(seconds(nextAt - *endedAt), 2.0);
}

} // namespace
} // namespace kav
