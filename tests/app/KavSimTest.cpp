// kav-sim run as a user would run it: a stretch of a day on a small library, around the
// daily check at 04:00, twice on fresh copies of the same library.
#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "core/SettingKeys.h"
#include "schedule/Dayparts.h"
#include "tests/core/TempFolder.h"
#include "tests/control/ControllerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>

namespace kav {
namespace {

namespace fs = std::filesystem;
using Timed = std::vector<std::pair<int32_t, std::string>>; // seconds of the day, message

constexpr int32_t kInterval = 60;
const int32_t kExactTimes[] = {3 * 3600 + 56 * 60 + 30, 4 * 3600 + 1 * 60 + 10,
                               4 * 3600 + 4 * 60 + 45};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct SimRun {
    int status = -1;
    std::string out;
};

SimRun runSim(const fs::path& work, const std::vector<std::string>& args) {
    std::string cmd = "TZ=UTC0 " + quoted(KAV_BINARY_DIR "/app/kav-sim");
    for (const std::string& a : args) cmd += " " + quoted(a);
    const fs::path out = work / "stdout.txt";
    cmd += " >" + quoted(out.string()) + " 2>&1";
    const int raw = std::system(cmd.c_str());
    SimRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = test::readText(out.string());
    return r;
}

void item(const fs::path& folder, const std::string& name, double seconds, Sample value) {
    const std::string record = (folder / (name + ".raf")).string();
    setItemAudioType(record, kAudioWav);
    test::writeWav(itemAudioPath(record), 44100, 2, int64_t(seconds * 44100),
                   test::constant(value, value));
}

// Three tracks, an announcement in rotation every minute and one at three exact times.
void makeLibrary(const fs::path& root) {
    fs::create_directories(root / "Music");
    fs::create_directories(root / "Announcements");
    for (int i = 1; i <= 3; ++i) item(root / "Music", "Track " + std::to_string(i), 15 + 5 * i, 800 * i);
    item(root / "Announcements", "Rotation", 4.0, 4000);
    item(root / "Announcements", "Timed", 3.0, 4800);
    const std::string timed = (root / "Announcements" / "Timed.raf").string();
    setAnnSequence(timed, false);
    setAnnExactTime(timed, true);
    for (int32_t t : kExactTimes) addAutoplayTime(timed, t);
    const std::string settings = (root / "settings.ini").string();
    iniSetInt(settings, setting::kSettings, "sequenceintervalrawsecs", kInterval);
    const int d = addDaypart(settings);
    setDaypartStart(settings, d, 4 * 3600);
    setDaypartVolume(settings, d, -6);
}

std::vector<int32_t> startsOf(const Timed& log, const std::string& message) {
    std::vector<int32_t> at;
    for (const auto& [t, m] : log) {
        if (m == message) at.push_back(t);
    }
    return at;
}

TEST(KavSim, SimulatesAStretchOfTheDayTheSameWayTwice) {
    test::TempFolder work("kav-sim");
    std::vector<std::string> logs[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path root = work.path() / ("run" + std::to_string(run)) / "KAV";
        makeLibrary(root);
        const SimRun r = runSim(work.path(), {"--data-root", root.string(), "--start",
                                           "2026-03-02 03:55:00", "--duration", "600"});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(std::regex_match(r.out, std::regex("simulated 600 s in [0-9.]+ s\n"))) << r.out;
        for (std::string_view name : {"System Log", "Music Log", "Announcements Log"})
            logs[run].push_back(test::readText((root / "Logs" / (std::string(name) + " 2026-03-02.txt")).string()));
    }
    EXPECT_EQ(logs[0], logs[1]);

    const fs::path root = work.path() / "run0" / "KAV";
    const Timed system = test::timedLog((root / "Logs" / "System Log 2026-03-02.txt").string());
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.front().second, "Player \"Default\" is suspended.");
    EXPECT_EQ(system.back().second, "KAV Ambiora Exit");
    EXPECT_EQ(system.back().first, 4 * 3600 + 5 * 60);

    // Every exact time starts in its second (the log has whole seconds).
    const std::vector<int32_t> timed = startsOf(system, "Announcement: Timed");
    ASSERT_EQ(timed.size(), std::size(kExactTimes));
    for (size_t i = 0; i < timed.size(); ++i) {
        EXPECT_GE(timed[i], kExactTimes[i]);
        EXPECT_LE(timed[i], kExactTimes[i] + 1);
    }
    // The rotation keeps its interval: never sooner, and at most two tracks later (one
    // playing when it came due, one queued ahead), unless a cut (the daily restart, which
    // closes the outputs, or an exact time) moved the queue forward in between.
    int32_t last = -1;
    bool cut = false;
    size_t rotations = 0, checked = 0;
    for (const auto& [t, m] : system) {
        if (m == "Player \"Default\" is off." || m == "Announcement: Timed") cut = true;
        if (m != "Announcement: Rotation") continue;
        ++rotations;
        if (last >= 0 && !cut) {
            ++checked;
            EXPECT_GE(t - last, kInterval - 1) << t;
            EXPECT_LE(t - last, kInterval + 2 * 30 + 4) << t;
        }
        last = t;
        cut = false;
    }
    EXPECT_GE(rotations, 6u);
    EXPECT_GE(checked, 3u);
    // The daily check restarted the player once at 04:00 (the daypart brings it there).
    EXPECT_EQ(startsOf(system, "Initiate Daily Player Restart"), std::vector<int32_t>{4 * 3600});
}

// The music of the frame-count run: MP3 of every kind a library holds, and worse.
void makeMixedLibrary(const fs::path& root) {
    fs::create_directories(root / "Music");
    fs::create_directories(root / "Announcements");
    const fs::path wav = root / "source.wav";
    auto tone = [&](double seconds, int32_t rate, int channels) {
        test::writeWav(wav.string(), rate, channels, int64_t(seconds * rate),
                       [](int64_t f, int c) { return Sample(((f / 50 + c) % 2 ? 1 : -1) * 8000); });
    };
    struct Mp3 {
        const char* folder;
        const char* name;
        double seconds;
        int32_t rate;
        int channels;
        const char* args;
    } mp3s[] = {
        {"Music", "Vbr", 23.3, 44100, 2, "-V 4"},
        {"Music", "Cbr Info", 17.9, 44100, 2, "-b 128"},
        {"Music", "Low Rate Mono", 19.1, 22050, 1, "-b 32 -m m"},
        {"Music", "Damaged", 21.0, 44100, 2, "-b 96"},
        {"Music", "Short", 0.4, 44100, 2, "-b 128"},
        {"Announcements", "Rotation", 4.7, 22050, 1, "-V 6 -m m"},
    };
    for (const Mp3& m : mp3s) {
        tone(m.seconds, m.rate, m.channels);
        const std::string record = (root / m.folder / (std::string(m.name) + ".raf")).string();
        setItemAudioType(record, kAudioMp3);
        const std::string cmd = "lame --quiet " + std::string(m.args) + " " + quoted(wav.string()) +
                                " " + quoted(itemAudioPath(record)) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    fs::remove(wav);
    // Damaged: a stretch of garbage in the middle, and the end cut off mid-frame.
    {
        const std::string path = (root / "Music" / "Damaged.mp3").string();
        std::string bytes = test::readText(path);
        for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 3000; ++i) bytes[i] = char(i * 37);
        bytes.resize(bytes.size() * 4 / 5 + 77);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A record whose audio is missing, and a WAV among the MP3s.
    setItemAudioType((root / "Music" / "Missing.raf").string(), kAudioMp3);
    item(root / "Music", "Wave", 16.2, 1600);
    item(root / "Announcements", "Timed", 3.0, 4800);
    const std::string timed = (root / "Announcements" / "Timed.raf").string();
    setAnnSequence(timed, false);
    setAnnExactTime(timed, true);
    for (int32_t t :
         {23 * 3600 + 59 * 60 + 50, 2 * 60 + 3, 3 * 3600 + 58 * 60 + 1, 4 * 3600 + 2 * 60 + 30})
        addAutoplayTime(timed, t);
    const std::string settings = (root / "settings.ini").string();
    iniSetInt(settings, setting::kSettings, "sequenceintervalrawsecs", kInterval);
    iniSetInt(settings, "zones", "count", 4);
    iniSetInt(settings, "zones", "sounddevice2", 1);
    iniSetInt(settings, "zones", "sounddevice4", 2);
}

// Without --render nothing is decoded or mixed: the run goes by frame counts. It must
// write the logs that a run producing every sample writes, across midnight and across the
// daily check.
TEST(KavSim, FrameCountRunWritesTheLogsOfARenderedRun) {
    if (std::system("lame --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs lame";
    test::TempFolder work("kav-sim-frames");
    const fs::path made = work.path() / "library" / "KAV";
    makeMixedLibrary(made);
    struct Window {
        const char* start;
        const char* days[2];
    } windows[] = {{"2026-03-01 23:55:00", {"2026-03-01", "2026-03-02"}},
                   {"2026-03-02 03:55:00", {"2026-03-02", "2026-03-02"}}};
    for (const Window& w : windows) {
        SCOPED_TRACE(w.start);
        std::vector<std::string> logs[2];
        for (int render = 0; render < 2; ++render) {
            // Each run in the same folder: the logs name the paths of missing files.
            const fs::path root = work.path() / "run" / "KAV";
            fs::remove_all(root.parent_path());
            fs::create_directories(root.parent_path());
            fs::copy(made, root, fs::copy_options::recursive);
            std::vector<std::string> args{"--data-root", root.string(), "--start",
                                          w.start,       "--duration",  "600"};
            if (render)
                args.insert(args.end(), {"--render", (root.parent_path() / "wav").string()});
            const SimRun r = runSim(work.path(), args);
            ASSERT_EQ(r.status, 0) << r.out;
            for (const char* day : w.days)
                for (std::string_view name : {"System Log", "Music Log", "Announcements Log"})
                    logs[render].push_back(test::readText(
                        (root / "Logs" / (std::string(name) + " " + day + ".txt")).string()));
        }
        EXPECT_EQ(logs[0], logs[1]);
        std::string all;
        for (const std::string& log : logs[0]) all += log;
        // Every kind of item came up: the damaged and missing ones are reported.
        for (const char* seen :
             {"Music start: Vbr", "Music start: Cbr Info", "Music start: Low Rate Mono",
              "Music start: Damaged", "Music start: Wave", "Announcement: Rotation",
              "Announcement: Timed", "Unable to play file: \"Missing\""})
            EXPECT_NE(all.find(seen), std::string::npos) << seen;
    }
}

TEST(KavSim, RendersEachDeviceAndRefusesBadArguments) {
    test::TempFolder work("kav-sim-render");
    const fs::path root = work.path() / "KAV";
    makeLibrary(root);
    const fs::path render = work.path() / "render";
    const SimRun r = runSim(work.path(), {"--data-root", root.string(), "--start",
                                       "2026-03-02 10:00:00", "--duration", "20", "--render",
                                       render.string()});
    ASSERT_EQ(r.status, 0) << r.out;
    // 20 s of 44100 Hz stereo on the first zone pair, less the block the device was still
    // playing at the end.
    const auto bytes = int64_t(fs::file_size(render / "device1.wav"));
    EXPECT_GE(bytes, 46 + (20 * 44100 - 4410) * 4);
    EXPECT_LE(bytes, 46 + 20 * 44100 * 4);
    EXPECT_FALSE(fs::exists(render / "device0.wav"));
    EXPECT_FALSE(fs::exists(render / "device2.wav"));

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--start", "2026-03-02 10:00:00", "--duration", "5"},
          std::vector<std::string>{"--data-root", root.string(), "--start", "yesterday",
                                   "--duration", "5"},
          std::vector<std::string>{"--data-root", root.string(), "--start",
                                   "2026-03-02 10:00:00", "--duration", "-5"}}) {
        EXPECT_EQ(runSim(work.path(), bad).status, 2);
    }
}

} // namespace
} // namespace kav
