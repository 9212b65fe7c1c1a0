// The player on the real clock: a headless kav with its real threads and the wav sound back
// end plays a library for a minute, and what it did is read from the files it wrote.
#include "audio/WavFileWriter.h"
#include "core/Ini.h"
#include "core/ItemDate.h"
#include "core/ItemRecord.h"
#include "tests/app/ProcessSupport.h"
#include "tests/core/ItemTestSupport.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;
using test::readText;
using test::ScopedZone;
using test::TempFolder;
using namespace std::chrono_literals;

// A square wave at 8000 Hz mono: cheap to write, easy to tell apart.
void writeTone(const std::string& record, int seconds, int period) {
    setItemAudioType(record, kAudioWav);
    WavFileWriter writer(itemAudioPath(record), 8000, 1, 0);
    std::vector<Sample> block(8000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = int(i % size_t(period)) < period / 2 ? 8192 : -8192;
    for (int i = 0; i < seconds; ++i) writer.write(block);
}

std::string utcText(time_t t, const char* format) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

// "YYYY-MM-DD, HH:MM:SS, message" lines of a log, as (time of day, message).
std::vector<std::pair<std::string, std::string>> logLines(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> lines;
    const std::string all = readText(path);
    size_t at = all.find("\r\n\r\n");
    while (at != std::string::npos && at + 4 < all.size()) {
        const size_t start = at + 4;
        size_t end = all.find("\r\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(start, end - start);
        if (line.size() > 22) lines.emplace_back(line.substr(12, 8), line.substr(22));
        at = end - 2;
        if (end >= all.size()) break;
    }
    return lines;
}

class LivePlayer : public ::testing::Test {
protected:
    std::string data() const { return root_.path().string() + "/Orlenfeld/KAV"; }
    // A log of the day of `t`.
    std::string log(const std::string& kind, time_t t) const {
        return data() + "/Logs/" + kind + " " + utcText(t, "%Y-%m-%d") + ".txt";
    }

    pid_t startPlayer() {
        const pid_t pid =
            test::spawnProgram(KAV_BINARY_DIR "/app/kav", {},
                               test::environmentWith({{"KAV_COMMON_APPDATA", root_.path().string()},
                                                      {"KAV_AUDIO", "wav:" + wavs_.path().string()},
                                                      {"TZ", "UTC0"}}),
                               root_.path().string() + "/kav.out");
        EXPECT_GE(pid, 0);
        return pid;
    }

    static void endPlayer(pid_t pid) {
        ::kill(pid, SIGINT);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(50ms);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ADD_FAILURE() << "kav did not end on SIGINT";
    }

    ScopedZone zone_{"UTC0"};
    TempFolder root_{"live"};
    TempFolder wavs_{"live-wav"};
};

// Exact times a few seconds from each other and from rotation announcements, at the
// default order all of them, while the scheduler keeps a minute and a half queued and the
// outputs read seconds ahead: each exact-time announcement starts once, at its second.
TEST_F(LivePlayer, ExactTimesNearEachOtherAndTheRotationPlayOnceAtTheirSecond) {
    const std::string settings = data() + "/settings.ini";
    fs::create_directories(data() + "/Music");
    fs::create_directories(data() + "/Announcements");
    iniSetBool(settings, "settings", "sequence", true);
    iniSetBool(settings, "settings", "sequenceplaystart", true);
    iniSetInt(settings, "settings", "sequenceintervalrawsecs", 10);
    for (int len : {13, 19, 29})
        writeTone(data() + "/Music/Track " + std::to_string(len) + ".raf", len, 24);
    const std::string rotation = data() + "/Announcements/Rotation.raf";
    writeTone(rotation, 3, 12);

    const time_t start = std::time(nullptr);
    const int offsets[] = {14, 20, 26, 40, 44, 58};
    std::map<std::string, time_t> due;
    for (int i = 0; i < 6; ++i) {
        const std::string name = std::string("Timed ") + char('A' + i);
        const std::string record = data() + "/Announcements/" + name + ".raf";
        writeTone(record, 2, 6);
        setAnnExactTime(record, true);
        setAnnSequence(record, false);
        addAutoplayTime(record, localDayTime(start + offsets[i]).secondsOfDay);
        due[name] = start + offsets[i];
    }

    const pid_t pid = startPlayer();
    while (std::time(nullptr) < start + 64) std::this_thread::sleep_for(200ms);
    endPlayer(pid);

    const auto lines = logLines(log("Announcements Log", start));
    std::map<std::string, std::vector<std::string>> played;
    int rotations = 0;
    for (const auto& [at, name] : lines) {
        if (due.count(name)) played[name].push_back(at);
        if (name == "Rotation") ++rotations;
    }
    EXPECT_GE(rotations, 2);
    for (const auto& [name, at] : due) {
        SCOPED_TRACE(name);
        // Started in its second, or the next one (the cut comes up to 300 ms after it).
        const std::vector<std::string> inTime = {utcText(at, "%T"), utcText(at + 1, "%T")};
        ASSERT_EQ(played[name].size(), 1u) << readText(log("System Log", start));
        EXPECT_TRUE(played[name][0] == inTime[0] || played[name][0] == inTime[1])
            << "due " << inTime[0] << ", started " << played[name][0];
    }
}

} // namespace
} // namespace kav
