// kav-tool cd and record: the CD drive's table of contents and disc id, ripping a track
// to WAV, and recording from the capture device, as the Load CD Tracks and Record
// Control dialogs do them.
#include "ToolCommand.h"

#include "audio/CreateSink.h"
#include "audio/OpenAudio.h"
#include "audio/TimeText.h"
#include "audio/output/OutputDevices.h"
#include "create/CdDrives.h"
#include "create/CdJobs.h"
#include "create/DiscId.h"
#include "create/Recorder.h"
#include "create/RecordControl.h"
#include "core/Clock.h"
#include "core/InstancePaths.h"
#include "core/ManualDispatcher.h"
#include "core/SettingKeys.h"
#include "core/TextJobProgress.h"
#include "platform/ProcessEndSignals.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace kav::tool {
namespace {

// One form per line for the registered help. runCd's closing message spells the same forms out on
// one line, so a new form belongs in both.
constexpr std::string_view kCdUsage = "cd toc [DEVICE]\n"
                                      "cd id [DEVICE]\n"
                                      "cd rip TRACK OUT.wav [DEVICE]";
constexpr std::string_view kRecordUsage = "record OUT.wav --seconds S [--trim] [--device N]";

// The drive named, else the first of the player's "cddrives" (or of /dev/sr*).
bool chooseDrive(Args args, size_t at, std::string& drive) {
    // A drive named by the user is taken as it stands and not looked up in the setting; a wrong
    // name shows when the caller reads the disc.
    if (args.size() > at) {
        drive = std::string(args[at]);
        return true;
    }
    // The empty instance name stands for the default player, whose settings file supplies the
    // list.
    InstancePaths player;
    resolveInstancePaths("", dataRoot(), player);
    const std::vector<std::string> drives = cdDrivePaths(readKey(player.settingsFile, setting::cdDrives));
    if (drives.empty()) return false;
    drive = drives.front();
    return true;
}

// Prints one line per track and the lead-out last. The drive name is printed too because
// chooseDrive may have picked it.
int runToc(const std::string& drive) {
    CdTocRead r = readCdToc(drive);
    if (r.result != kCdDone) return failed(r.error);
    // The table is dereferenced once kCdDone is known; on any other result the function has
    // already returned with r.error.
    const CdToc& toc = *r.toc;
    std::printf("drive=%s tracks=%d\n", drive.c_str(), toc.tracks());
    // Tracks are counted from 0 in the table and shown from 1. The length is split into minutes
    // and seconds: 245 s prints as 4:05.
    for (int i = 0; i < toc.tracks(); ++i)
        std::printf("track %02d lba=%d sectors=%d length=%d:%02d%s\n", i + 1, toc.lba[size_t(i)],
                    toc.trackSectors(i), toc.trackSeconds(i) / 60, toc.trackSeconds(i) % 60,
                    toc.data[size_t(i)] ? " data" : "");
    std::printf("leadout lba=%d\n", toc.lba.back());
    return 0;
}

// Prints two lines, the disc id and then the query line, both worked out from the same reading of
// the table of contents.
int runId(const std::string& drive) {
    CdTocRead r = readCdToc(drive);
    if (r.result != kCdDone) return failed(r.error);
    std::printf("id=%s\n%s\n", discIdText(cddbDiscId(*r.toc)).c_str(), cddbQueryLine(*r.toc).c_str());
    return 0;
}

// Expects the three or four arguments that runCd has checked: "rip", TRACK, OUT and perhaps
// DEVICE. The track is ripped to OUT.part and renamed at the end, so a failed or stopped rip
// leaves an existing OUT untouched.
int runRip(Args args) {
    int track = 0;
    const std::string_view t = args[1];
    // from_chars stops at the first character that is not part of the number, so "3x" parses as 3
    // with end before the x. Comparing end with the end of the text refuses it.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), track);
    if (ec != std::errc() || end != t.data() + t.size() || track < 1 || track > kMaxCdTracks)
        return badArgument("TRACK is a track number from 1 to 255");
    std::string drive;
    if (!chooseDrive(args, 3, drive)) return failed("no CD drive found");
    const std::string out(args[2]);
    const std::string part = out + ".part";
    TextJobProgress progress(stderr, "kav-tool: ");
    platform::ProcessEndSignals signals;
    // The handler refers to progress, which is therefore declared before signals and outlives it.
    signals.start([&progress](int) { progress.requestStop(); });
    std::string error;
    // The user's track 1 is index 0 here, as in the listing of runToc.
    int result = ripTrack(drive, track - 1, createWavWriter(part, 44100, 2, 0), progress, &error);
    signals.stop();
    std::error_code fsError;
    // The rename has its own error code: the rip can succeed and OUT still not be replaceable.
    // Both cases go through the cleanup below.
    if (result == kCdDone) std::filesystem::rename(part, out, fsError);
    if (result != kCdDone || fsError) {
        // This overwrites the rename's error code, so the messages below rest on result and error
        // instead. An empty error text after a finished rip gives "cannot write OUT".
        std::filesystem::remove(part, fsError);
        if (result == kCdStopped) return failed("stopped; nothing written");
        return failed(error.empty() ? "cannot write " + out : error);
    }
    // The figures come from the finished file, opened again under its final name, not from the
    // table of contents.
    SourceRef wav = openWav(out);
    std::printf("track=%d frames=%lld length=%s\n", track, static_cast<long long>(wav->length()),
                timeText(framesToMs(wav->length(), 44100), TimeTextForm::hundredths).c_str());
    return 0;
}

int runCd(Args args) {
    if (args.empty()) return badUsage("cd toc|id|rip ...");
    const std::string_view sub = args[0];
    std::string drive;
    // Too many arguments for toc or id fail this test and end at the usage message at the bottom,
    // as an unknown subcommand does.
    if ((sub == "toc" || sub == "id") && args.size() <= 2) {
        if (!chooseDrive(args, 1, drive)) return failed("no CD drive found");
        return sub == "toc" ? runToc(drive) : runId(drive);
    }
    if (sub == "rip" && (args.size() == 3 || args.size() == 4)) return runRip(args);
    return badUsage("cd toc [DEVICE] | cd id [DEVICE] | cd rip TRACK OUT.wav [DEVICE]");
}

// Sends the sound back end's messages to standard error, so that standard output keeps just the
// result line. The text is a view without a terminator, hence the explicit length.
struct StderrLog final : LogSink {
    void systemLog(std::string_view text) override {
        std::fprintf(stderr, "kav-tool: %.*s\n", int(text.size()), text.data());
    }
};

int runRecord(Args args) {
    if (args.empty()) return badUsage(kRecordUsage);
    const std::string out(args[0]);
    // -1 means "not given": an accepted value is above 0, so the check after the loop can tell a
    // missing --seconds from a real one.
    double seconds = -1;
    bool trim = false;
    int device = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--trim") {
            trim = true;
        } else if ((args[i] == "--seconds" || args[i] == "--device") && i + 1 < args.size()) {
            // i now stands on the value, so the option's name is at args[i - 1] below. An option
            // without a value behind it never gets here and ends in the usage message.
            const std::string_view v = args[++i];
            if (args[i - 1] == "--seconds") {
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
                // Written as !(seconds > 0) so that "nan", which from_chars accepts, is refused as
                // well; "inf" fails the upper limit.
                if (ec != std::errc() || end != v.data() + v.size() || !(seconds > 0) ||
                    seconds > 86400)
                    return badArgument("--seconds takes a number of seconds up to 86400");
            } else {
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), device);
                if (ec != std::errc() || end != v.data() + v.size() || device < 0)
                    return badArgument("--device takes 0 (the default input) or an input number");
            }
        } else {
            return badUsage(kRecordUsage);
        }
    }
    if (seconds < 0) return badUsage(kRecordUsage);
    StderrLog log;
    auto backend = openOutputBackend("", &log);
    if (!backend) return failed("no sound back end");
    // Locals are destroyed in reverse order, so the recorder goes before the dispatcher, back end
    // and log it works with. Keep them declared in this order.
    ManualDispatcher dispatcher(realClock());
    Recorder recorder(*backend, dispatcher);
    recorder.setInput(device, -1);
    const std::string part = out + ".part";
    // Without --trim the threshold is kDbSilence; with it, the recorder's own default, which the
    // help text below gives as -24 dB.
    const Db threshold = trim ? RecorderSettings{}.threshold : kDbSilence;
    if (!recorder.startRecording(createWavWriter(part, 44100, 2, 0), 0, threshold,
                                 RecordControl::kNoSilenceLimitMs)) {
        // The writer for OUT.part was created before the recording was refused, so whatever it
        // left is removed.
        std::error_code ec;
        std::filesystem::remove(part, ec);
        return failed("cannot record from input " + std::to_string(device));
    }
    std::atomic<bool> stop{false};
    platform::ProcessEndSignals signals;
    // Unlike in runRip, a stop is not a failure here: it ends the wait early, and what was
    // recorded so far is still kept as OUT.
    signals.start([&stop](int) { stop = true; });
    // A steady clock keeps the length right when the system time is changed meanwhile. Fractions
    // count down to a millisecond: 1.5 becomes 1500 ms.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(int64_t(seconds * 1000));
    // Looks at the flag and the time about every 20 ms, so the recording can run over by roughly
    // that much.
    while (!stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    signals.stop();
    // Recording ends before the file is renamed and then opened to be measured; the order matters,
    // since both steps need the finished file.
    recorder.stopRecording();
    std::error_code ec;
    std::filesystem::rename(part, out, ec);
    if (ec) return failed("cannot write " + out);
    SourceRef wav = openWav(out);
    std::printf("recorded=%lld ms frames=%lld\n",
                static_cast<long long>(framesToMs(wav->length(), 44100)),
                static_cast<long long>(wav->length()));
    return 0;
}

const ToolCommandRegistrar cdCommand({"cd", kCdUsage, &runCd,
                                      "DEVICE is a CD drive (/dev/sr0) or a disc image NAME.toc "
                                      "beside NAME.raw; without one, the first of the\n"
                                      "setting cddrives or of /dev/sr0..7.\n"});
// The -24 dB and 50 ms in this text are written out by hand, while runRecord takes its threshold
// from RecorderSettings. A changed default has to be carried over here.
const ToolCommandRegistrar recordCommand(
    {"record", kRecordUsage, &runRecord,
     "Records 16-bit stereo 44100 Hz from the capture device (KAV_AUDIO chooses the back "
     "end; N 0 is the default input).\n--trim waits for sound at -24 dB and cuts silence "
     "before and after it to 50 ms.\n"});

} // namespace
} // namespace kav::tool
