// The library windows on big libraries: for Announcement Control and Music Control over
// 2 000 and 20 000 items, the time from making the window to its first painted rows and the
// memory it takes (resident set before and after), then a refresh after one record changed:
// the window's notice (every row read again) and the one row read again. Offscreen Qt.
// usage: QT_QPA_PLATFORM=offscreen bench_library_windows [SIZES...]
#include "audio/AudioServices.h"
#include "control/IngestJobQueue.h"
#include "control/SimulatedPlayer.h"
#include "core/ItemRecord.h"
#include "ui/control/AnnouncementControlWindow.h"
#include "ui/control/MusicControlWindow.h"

#include <QApplication>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The second field of statm is the resident set in pages, so the page size in kB scales it:
// 4096-byte pages count as 4 kB each. If the file cannot be read, the result is 0.
long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A 16-bit mono WAV of `frames` frames of silence.
void writeWav(const fs::path& path, uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    // The integers go out in the host's byte order, which matches WAV's little-endian fields only
    // on a little-endian machine.
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 2205 frames give 36 + 4410 = 4446, for a
    // file of 4454 bytes.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second: 22050 frames of one 2-byte sample.
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    std::vector<char> zeros(frames * 2, 0);
    out.write(zeros.data(), std::streamsize(zeros.size()));
}

// Each record gets a WAV with the same base name beside it. The audio is only 2205 frames, 100 ms,
// which keeps even 20 000 items small on disk.
void makeLibrary(const fs::path& folder, int n, bool music) {
    fs::create_directories(folder);
    for (int i = 0; i < n; ++i) {
        const std::string name = (music ? "Track " : "Announcement ") + std::to_string(i);
        std::ofstream out(folder / (name + ".raf"), std::ios::binary);
        out << "[raf]\r\nrotationrate=100\r\ncuein=0:00:00.000\r\ncueout=0:00:01.500\r\n"
               "audiotype=0\r\n[scheduling]\r\ncommence=01/03/24-00:00:00\r\n"
               "expire=31/12/30-00:00:00\r\ntimestart=08:00:00\r\ntimeend=20:00:00\r\n"
               "daysofweek=62\r\n"
            << (music ? "[music]\r\norder=" : "[ann]\r\norder=") << i << "\r\nlogtext=PRS " << i
            << "\r\n";
        writeWav(folder / (name + ".wav"), 2205);
    }
}

// `changed` must name a record the window lists, because the result of find() is dereferenced
// unchecked.
template <class Window>
void measure(const char* title, kav::PlayerController& player, kav::ItemIngest& ingest,
             const std::string& changed, int n) {
    const long before = residentKb();
    const auto t0 = Clock::now();
    auto w = std::make_unique<Window>(nullptr, player, ingest);
    w->open();
    // grab() renders the widget before it returns, so the paint falls inside the timing without an
    // event loop running.
    w->grab(); // painted
    const double openMs = msSince(t0);
    const long after = residentKb();

    // The record is written before the clock starts, so the timing covers the refresh and repaint
    // but not the file write.
    kav::setItemRotationRate(changed, 55);
    auto t1 = Clock::now();
    w->libraryChanged();
    w->grab();
    const double noticeMs = msSince(t1);

    // A value other than 55, so the record differs again from what the window last read.
    kav::setItemRotationRate(changed, 60);
    t1 = Clock::now();
    w->list().refreshRow(*w->list().find(changed));
    w->grab();
    const double rowMs = msSince(t1);
    std::printf("%-22s %7d items  open+paint %8.1f ms  memory %+7ld kB  notice refresh %8.1f ms"
                "  one row %6.2f ms\n",
                title, n, openMs, after - before, noticeMs, rowMs);
    w->end();
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The platform variable has to be set before this constructor reads it. A value already in the
    // environment is kept.
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {2000, 20000};
    kav::installAudioServices();
    for (int n : sizes) {
        const fs::path root =
            fs::temp_directory_path() / ("kav-bench-libwin-" + std::to_string(::getpid()));
        fs::remove_all(root);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        makeLibrary(root / "Announcements", n, false);
        makeLibrary(root / "Music", n, true);
        {
            // This scope ends the simulated player and the ingest queue before their folder is
            // deleted below.
            kav::SimulationOptions o;
            o.dataRoot = root.string();
            // Widened before multiplying, since the product does not fit in 32 bits.
            o.startMs = int64_t(1772445600) * 1000;
            kav::SimulatedPlayer sim(o);
            sim.start({"kav", "-stop"});
            kav::IngestJobQueue ingest;
            // The middle item, number 1000 of 2000, is the one changed in both windows.
            const std::string mid = std::to_string(n / 2);
            measure<kav::AnnouncementControlWindow>(
                "Announcement Control", sim.controller(), ingest,
                (root / "Announcements" / ("Announcement " + mid + ".raf")).string(), n);
            measure<kav::MusicControlWindow>("Music Control", sim.controller(), ingest,
                                             (root / "Music" / ("Track " + mid + ".raf")).string(),
                                             n);
            sim.finish();
        }
        fs::remove_all(root);
    }
    return 0;
}
