// Announcements from outside a running headless kav (wav back end, real clock):
// 1. the time from a .ply request written into the remote folder to the first sample of
//    its announcement at the device, while music plays (median and worst of RUNS). The
//    device file is written as it plays, a played block at a time, so each figure is the
//    span from the file's length when the request was written to the announcement's first
//    frame: an upper bound, at most one block (100 ms) above the true one;
// 2. what the remote-folder watcher and the hardware poll cost while nothing plays: CPU
//    time and wake-ups (context switches) per second of the watcher thread and of the
//    loop thread that runs the 100 ms poll, over an idle window, with both off, the
//    watcher alone, and both on (joystick present, and missing).
// usage: bench_remote [RUNS] [IDLE-SECONDS] [PATH-OF-KAV]
#include "audio/WavFileWriter.h"
#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "playback/PlayRequest.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kav;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr size_t kHeader = 44;
// Lies between the music at amplitude 1000 and the announcement at 10000, so a sample at or above
// it belongs to the announcement.
constexpr int kLoud = 5000;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Tests `done` before the clock, so it runs at least once even with a zero limit. It is called
// again every millisecond or so, and callers rely on its side effects: stop() reaps the child in
// it and await() keeps the result.
template <class Done>
bool waitFor(Done done, std::chrono::milliseconds limit) {
    const auto end = Steady::now() + limit;
    while (!done()) {
        if (Steady::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Writes a mono square wave with a period of 24 samples at 8000 Hz, about 333 Hz. It stands at
// full level for all of each half period, so a level test meets it at once and it never stays
// quiet for long. Amplitude 1000 gives samples of +16000 and -16000.
void tone(const std::string& record, double seconds, int amplitude) {
    setItemAudioType(record, kAudioWav);
    WavFileWriter writer(itemAudioPath(record), 8000, 1, 0);
    std::vector<Sample> block(size_t(8000 * seconds));
    for (size_t i = 0; i < block.size(); ++i) block[i] = (i % 24 < 12 ? 16 : -16) * amplitude;
    writer.write(block);
}

// Owns one player process and knows the paths below its root. Settings and records must be in
// place before start(). The destructor stops the child, so an early return from a benchmark leaves
// none running.
class Player {
public:
    Player(std::string kav, std::string root) : kav_(std::move(kav)), root_(std::move(root)) {}
    ~Player() { stop(); }

    std::string data() const { return root_ + "/Orlenfeld/KAV"; }
    std::string device() const { return root_ + "/wav/device1.wav"; }
    std::string remote(const std::string& name) const { return data() + "/ZAZuzizur/" + name; }

    bool start() {
        fs::create_directories(root_ + "/wav");
        std::vector<std::string> args{kav_, "-service"};
        // This is the child's whole environment; nothing is inherited from the shell that runs the
        // benchmark.
        std::vector<std::string> env{"KAV_COMMON_APPDATA=" + root_,
                                     "KAV_AUDIO=wav:" + root_ + "/wav", "TZ=UTC0",
                                     "PATH=/usr/bin:/bin"};
        // These arrays point into the strings of `args` and `env`, so both vectors must be
        // complete before this and stay alive until the spawn. Each array ends with a null
        // pointer, as exec requires.
        std::vector<char*> a, e;
        for (auto& s : args) a.push_back(s.data());
        a.push_back(nullptr);
        for (auto& s : env) e.push_back(s.data());
        e.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Descriptor 2 copies 1 after 1 has been opened on /dev/null, so both outputs are
        // discarded. In the other order the errors would still reach the terminal.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&pid_, kav_.c_str(), &actions, nullptr, a.data(), e.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return false;
        // On a timeout the child may still be running; pid_ is kept, so stop() can end it.
        return waitFor([&] { return started(); }, 20s);
    }
    // The start sequence has run ("KAV Ambiora Run" is written after the watcher starts).
    bool started() const {
        // With the error code, a log folder that does not exist yet gives an empty walk instead of
        // an exception, and the caller polls again.
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(data() + "/Logs", ec))
            if (readAll(f.path().string()).find("KAV Ambiora Run") != std::string::npos)
                return true;
        return false;
    }
    // Asks with SIGINT, waits up to 15 s, then kills. Setting pid_ to -1 at the end makes a second
    // call do nothing, such as the destructor's after idle() has stopped the player itself.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGINT);
        // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has been reaped,
        // so a successful wait leaves no zombie.
        if (!waitFor([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 15s)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

    // Works from the file's length, at 4 bytes for a 16-bit stereo frame: 17,684 bytes less the 44
    // of the header are 4410 frames, or 100 ms. A file that is missing or shorter than the header
    // counts as 0.
    int64_t frames() const {
        std::error_code ec;
        const auto size = fs::file_size(device(), ec);
        return ec || size < kHeader ? 0 : int64_t(size - kHeader) / 4;
    }
    // The first frame from `from` on at or above `level`, or with `below` the first of
    // 10 ms all under it.
    std::optional<int64_t> frame(int64_t from, int level, bool below) const {
        const std::string bytes = readAll(device());
        int64_t quiet = -1;
        // Frame 0 starts at byte 44. The bound skips a last frame that is only partly written.
        for (size_t at = kHeader + size_t(from) * 4; at + 4 <= bytes.size(); at += 4) {
            // Only the first channel is looked at. Its two bytes are joined low byte first,
            // through uint8_t so that a negative char does not spread its sign: 0x18 and 0xFC give
            // 0xFC18, which is -1000.
            const int s = int16_t(uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
            const int64_t f = int64_t(at - kHeader) / 4;
            if (std::abs(s) >= level) {
                if (!below) return f;
                quiet = -1;
            } else if (below) {
                // `quiet` is the start of the current run below the level, and a louder sample
                // resets it. The run must reach 441 frames further, so the zero crossings of a 333
                // Hz wave, whose half period is 1.5 ms, do not count as silence.
                if (quiet < 0) quiet = f;
                if (f - quiet >= kRate / 100) return quiet;
            }
        }
        return std::nullopt;
    }
    // Reads the growing file again on each poll until the frame is there, for at most 20 s. The
    // answer is a position in the file and not a clock time, so slow polling does not alter the
    // latency figures.
    std::optional<int64_t> await(int64_t from, int level, bool below) const {
        std::optional<int64_t> found;
        waitFor([&] { return (found = frame(from, level, below)).has_value(); }, 20s);
        return found;
    }

private:
    std::string kav_;
    std::string root_;
    pid_t pid_ = -1;
};

// CPU nanoseconds and context switches of one thread of a process.
struct ThreadUse {
    int64_t cpuNs = 0;
    int64_t switches = 0;
};

// An empty `name` selects the main thread, whose task folder is named after the process id;
// otherwise the first thread with that name is taken. Without a match the result is empty, as for
// the watcher's thread when the watcher is off.
std::optional<ThreadUse> threadUse(pid_t pid, const std::string& name) {
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::string comm = readAll(task.path().string() + "/comm");
        // The kernel ends the name with a newline, which would make the comparison fail.
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        const bool mainThread = name.empty() && task.path().filename() == std::to_string(pid);
        if (!mainThread && comm != name) continue;
        ThreadUse use;
        // The first field of schedstat is the time spent on the CPU, in nanoseconds.
        std::istringstream(readAll(task.path().string() + "/schedstat")) >> use.cpuNs;
        std::istringstream status(readAll(task.path().string() + "/status"));
        for (std::string line; std::getline(status, line);) {
            // Both kinds of switch are added up. Each test is tied to the start of the line, and
            // stoll skips the blank after the colon.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                use.switches += std::stoll(line.substr(line.find(':') + 1));
        }
        return use;
    }
    return std::nullopt;
}

// Sorts its own copy, so the caller's order stays. An even count averages the middle two: 10, 20,
// 30 and 40 give 25.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty()      ? 0
           : v.size() % 2 ? v[v.size() / 2]
                          : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void writeRequest(const Player& p, const std::string& file, const std::string& name) {
    const std::string bytes = playRequestBytes(kRequestAnnouncement, name);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement.
    std::ofstream(p.remote(file), std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

int latency(const std::string& kav, const std::string& root, int runs) {
    Player p(kav, root);
    const std::string s = p.data() + "/settings.ini";
    fs::create_directories(p.data() + "/Music");
    fs::create_directories(p.data() + "/Announcements");
    iniSetBool(s, "settings", "autostart", true);
    iniSetBool(s, "settings", "sequence", false);
    iniSetBool(s, "settings", "zazuzizur", true);
    // A gain of 0 dB leaves levels as they are, so the thresholds of 300 and 5000 can be set
    // against the amplitudes given to tone().
    for (int z = 0; z < 2; ++z) {
        iniSetDb(s, "zones", indexedKey("musicvolume", z, ""), 0);
        iniSetDb(s, "zones", indexedKey("annvolume", z, ""), 0);
    }
    tone(p.data() + "/Music/Bed.raf", 120, 1000);
    tone(p.data() + "/Announcements/Bench.raf", 0.3, 10000);
    // The order matters: the process is up, then the list file is in the remote folder, then the
    // music is heard. The level of 300 is well below the music's 1000.
    if (!p.start() || !waitFor([&] { return fs::exists(p.remote("annlist.dat")); }, 20s) ||
        !p.await(0, 300, false)) {
        std::fprintf(stderr, "bench_remote: the player did not start playing\n");
        return 1;
    }
    std::vector<double> ms;
    // Where the search for the end of the last announcement begins. In the first round that is
    // frame 0, where only music is found, so the wait ends at once.
    int64_t from = 0;
    for (int i = 0; i < runs; ++i) {
        // The announcement before has ended and the music is back.
        const std::optional<int64_t> over = p.await(from, kLoud, true);
        std::this_thread::sleep_for(300ms);
        // The file's length at the moment of asking. frames() gives 0 if the size cannot be read;
        // the maximum then still keeps the search behind the last announcement, which would
        // otherwise be heard again.
        const int64_t asked = std::max(p.frames(), over.value_or(0));
        writeRequest(p, "r" + std::to_string(i) + ".ply", "Bench");
        const std::optional<int64_t> heard = p.await(asked, kLoud, false);
        if (!heard) {
            std::fprintf(stderr, "bench_remote: request %d was not heard\n", i);
            return 1;
        }
        // Frames become milliseconds: 8820 frames at 44,100 per second are 200 ms.
        ms.push_back(double(*heard - asked) * 1000.0 / kRate);
        // This frame is inside the announcement, so the next round's wait for quiet finds its end
        // and not the music before it.
        from = *heard;
    }
    std::printf("request to first sample at the device, %d runs: median %.1f ms, worst %.1f ms\n",
                runs, median(ms), *std::max_element(ms.begin(), ms.end()));
    return 0;
}

int idle(const std::string& kav, const std::string& root, int seconds) {
    struct Config {
        const char* name;
        bool watcher, hardware, device;
    };
    const Config configs[] = {{"both off", false, false, false},
                              {"watcher", true, false, false},
                              {"watcher + joystick poll", true, true, true},
                              {"watcher + poll, joystick missing", true, true, false}};
    std::printf("idle, player stopped, %d s each: CPU and wake-ups per second\n", seconds);
    for (const Config& c : configs) {
        // Each configuration has a root of its own. In a shared one, started() would find the log
        // line of the player before and return too early.
        const std::string r = root + "/idle-" + std::to_string(&c - configs);
        Player p(kav, r);
        const std::string s = p.data() + "/settings.ini";
        fs::create_directories(p.data() + "/ZAZuzizur");
        iniSetBool(s, "settings", "autostart", false);
        iniSetBool(s, "settings", "zazuzizur", c.watcher);
        const std::string js = r + "/js0";
        iniSetBool(s, "settings", "hardware", c.hardware);
        iniSetInt(s, "settings", "hardwareand", 0x0F);
        iniSetString(s, "settings", "hardwaredevice", js);
        int fifo = -1;
        if (c.device) {
            ::mkfifo(js.c_str(), 0600);
            // A FIFO takes the place of the joystick. Opened for both reading and writing, it does
            // not wait for a partner, and it keeps a writer present, so the player's reads find no
            // data instead of an end of file. It must exist before the start.
            fifo = ::open(js.c_str(), O_RDWR | O_NONBLOCK);
        }
        if (!p.start()) return 1;
        std::this_thread::sleep_for(3s); // past the start and the first poll
        // The kernel's counters run from the thread's start, so only the difference between two
        // readings belongs to the window.
        const auto loop0 = threadUse(p.pid(), ""), watch0 = threadUse(p.pid(), "kav-remote");
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const auto loop1 = threadUse(p.pid(), ""), watch1 = threadUse(p.pid(), "kav-remote");
        p.stop();
        if (fifo >= 0) ::close(fifo);
        auto rate = [&](const std::optional<ThreadUse>& a, const std::optional<ThreadUse>& b,
                        bool cpu) {
            // A thread missing from either reading shows as 0, which is what the watcher columns
            // print with the watcher off.
            if (!a || !b) return 0.0;
            // CPU use is a percentage of one core: 5,000,000 ns over 10 s is 0.05 %.
            return cpu ? double(b->cpuNs - a->cpuNs) / 1e9 / seconds * 100
                       : double(b->switches - a->switches) / seconds;
        };
        std::printf("  %-34s loop thread %6.3f%% CPU %5.1f/s   watcher %6.3f%% CPU %5.1f/s\n",
                    c.name, rate(loop0, loop1, true), rate(loop0, loop1, false),
                    rate(watch0, watch1, true), rate(watch0, watch1, false));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    std::string kav = argc > 3 ? argv[3] : "";
    // The default is found from this program's own location and not the working directory: a
    // binary in build/bench looks for build/app/kav.
    if (kav.empty())
        kav = (fs::read_symlink("/proc/self/exe").parent_path() / "../app/kav").string();
    if (!fs::exists(kav)) {
        std::fprintf(stderr, "bench_remote: no kav at %s (build it first)\n", kav.c_str());
        return 2;
    }
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kav-bench-remote-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return 2;
    const std::string root = made;
    int rc = latency(kav, root + "/latency", runs);
    // The idle part runs only after a successful latency part, but the folder is removed either
    // way.
    if (rc == 0) rc = idle(kav, root, seconds);
    std::error_code ec;
    // The error code keeps a failed removal from throwing, so the result of the measurements is
    // still returned.
    fs::remove_all(root, ec);
    return rc;
}
