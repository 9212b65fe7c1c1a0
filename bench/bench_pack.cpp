// Making a packed KAV file of 200 items (1 MB of audio each, with record and script) against
// copying the same files with `cp -r` (and with `cp -r` and `sync -f`, as durable as the pack),
// and uploading the pack to a vsftpd on loopback against `curl -T` of the same files over one
// connection, in interleaved rounds on the same machine. Run it pinned to one CPU:
// taskset -c 2 build/rel/bench/bench_pack
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "delivery/PackMaker.h"
#include "delivery/PackUpload.h"
#include "tests/platform/VsftpdServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct QuietProgress : kav::JobProgress {
    void setHeading(std::string_view) override {}
    void setStep(std::string_view) override {}
    void setFraction(double) override {}
    void reportError(std::string_view) override {}
    bool stopRequested() override { return false; }
};

struct Library {
    fs::path root = fs::temp_directory_path() / ("kav-bench-pack-" + std::to_string(::getpid()));
    kav::PackList list;
    Library() {
        fs::remove_all(root);
        fs::create_directories(root / "Music");
        const std::string audio(1 << 20, 'a');
        for (int i = 0; i < 200; ++i) {
            const std::string name = "Track " + std::to_string(i);
            const std::string record = (root / "Music" / (name + ".raf")).string();
            kav::setItemAudioType(record, kav::kAudioMp3);
            std::ofstream(kav::itemAudioPath(record, kav::kAudioMp3)) << audio;
            kav::writeItemScript(record, "script of " + name);
            list.add({name}, true);
        }
    }
    ~Library() { fs::remove_all(root); }
};

Library& library() {
    static Library l;
    return l;
}

void BM_MakePack(benchmark::State& state) {
    Library& l = library();
    kav::PackMakerSetup setup;
    setup.musicFolder = (l.root / "Music").string();
    setup.announcementsFolder = (l.root / "Announcements").string();
    setup.outputFolder = (l.root / "Output").string();
    setup.dataFolder = l.root.string();
    kav::PackMaker maker(setup);
    QuietProgress progress;
    for (auto _ : state) {
        fs::remove_all(l.root / "Output");
        if (maker.makePack(l.list, false, false, {}, 0, progress) != kav::kPackDone)
            state.SkipWithError("the pack failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * (1 << 20));
}

void BM_CpR(benchmark::State& state) {
    Library& l = library();
    const std::string command =
        "cp -r '" + (l.root / "Music").string() + "' '" + (l.root / "Copy").string() + "'";
    for (auto _ : state) {
        fs::remove_all(l.root / "Copy");
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * (1 << 20));
}

// The same copy made durable, as the pack is before its index is written.
void BM_CpRSync(benchmark::State& state) {
    Library& l = library();
    const std::string copy = (l.root / "Copy").string();
    const std::string command =
        "cp -r '" + (l.root / "Music").string() + "' '" + copy + "' && sync -f '" + copy + "'";
    for (auto _ : state) {
        fs::remove_all(l.root / "Copy");
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * (1 << 20));
}

// The pack made once, and a server that takes uploads.
struct Upload {
    kav::test::VsftpdServer server{kav::test::VsftpdServer::Options{0, false, true}};
    std::string pack;
    Upload() {
        Library& l = library();
        kav::PackMakerSetup setup;
        setup.musicFolder = (l.root / "Music").string();
        setup.announcementsFolder = (l.root / "Announcements").string();
        setup.outputFolder = (l.root / "Pack").string();
        setup.dataFolder = l.root.string();
        QuietProgress progress;
        kav::PackMaker(setup).makePack(l.list, false, false, {}, 0, progress);
        pack = setup.outputFolder;
    }
};

Upload& upload() {
    static Upload u;
    return u;
}

void BM_UploadPack(benchmark::State& state) {
    Upload& u = upload();
    if (!u.server.ready()) return state.SkipWithError("vsftpd did not start");
    kav::platform::FtpLogon logon;
    logon.server = "127.0.0.1";
    logon.port = u.server.port();
    QuietProgress progress;
    for (auto _ : state) {
        if (kav::uploadPack(u.pack, logon, "/upload", 0, progress) != kav::kPackDone)
            state.SkipWithError("the upload failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * (1 << 20));
}

void BM_CurlUpload(benchmark::State& state) {
    Upload& u = upload();
    if (!u.server.ready()) return state.SkipWithError("vsftpd did not start");
    // curl's own globbing sends every file over one connection, as the pack upload does.
    std::string names;
    for (const auto& f : fs::directory_iterator(u.pack))
        names += (names.empty() ? "" : ",") + f.path().filename().string();
    const std::string command = "cd '" + u.pack + "' && curl -s -T '{" + names +
                                "}' 'ftp://127.0.0.1:" + std::to_string(u.server.port()) +
                                "/upload/' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 200 * (1 << 20));
}

// Interleaved: each runs several times, alternating.
BENCHMARK(BM_MakePack)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_CpRSync)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_UploadPack)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_CurlUpload)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
