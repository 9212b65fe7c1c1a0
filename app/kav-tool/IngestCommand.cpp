// kav-tool level and ingest: the ingest job's level scan of any audio file, and the job
// itself run in the foreground on the machine's queue.
#include "AudioFiles.h"
#include "ToolCommand.h"

#include "audio/ingest/IngestJob.h"
#include "audio/ingest/LevelScan.h"
#include "core/InstancePaths.h"
#include "core/LibraryScan.h"
#include "core/PathJoin.h"
#include "core/SettingKeys.h"
#include "core/TextJobProgress.h"
#include "delivery/Components.h"
#include "platform/DataFolders.h"
#include "platform/ProcessEndSignals.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kav::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLevelUsage = "level FILE";
constexpr std::string_view kIngestUsage = "ingest [--queue-only] [RECORD...]";
constexpr std::string_view kQueueFileName = "bgalc.bin";

// The extension is judged before the file is looked for, so an unsupported type is a bad argument
// even when no such file exists. A missing or unreadable file is a failure instead.
int runLevel(Args args) {
    if (args.size() != 1) return badUsage(kLevelUsage);
    SourceRef source;
    if (!openByExtension(args[0], source))
        return badArgument("unknown audio type of '" + std::string(args[0]) +
                           "' (.wav, .mp3, .nac, .aud or .raf)");
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(std::string(args[0])), ec))
        return failed("no file at " + std::string(args[0]));
    if (!source->ok())
        return failed("cannot read " + std::string(args[0]) + ": status " +
                      std::string(sourceStatusName(source->status())));
    // scanSource feeds the samples of the source into scan, and the result is taken after the
    // whole pass.
    LevelScan scan;
    scanSource(*source, scan, {});
    const LevelScanResult r = scan.result(true);
    std::printf("level=%d cuein=%d cueout=%d\n", r.level, r.cueInMs, r.cueOutMs);
    return 0;
}

// The records named on the command line as the queue holds them: full paths.
bool recordPaths(const std::vector<std::string_view>& names, std::vector<std::string>& out,
                 std::string& error) {
    // Ends at the first bad name with error set. out may then already hold earlier names, so a
    // caller must not use it after false.
    for (std::string_view name : names) {
        std::error_code ec;
        // A full path keeps the entry valid for a process with another working directory. The
        // normal form is made from the text alone: /data/a/../b.raf becomes /data/b.raf.
        const fs::path p = fs::absolute(fs::path(std::string(name)), ec).lexically_normal();
        if (ec || !isRecordFileName(p.filename().string())) {
            error = "not an item record (the name does not end in .raf): " + std::string(name);
            return false;
        }
        if (!fs::is_regular_file(p, ec)) {
            error = "no item record at " + p.string();
            return false;
        }
        // Measured on the full path, since a short relative name can grow past the limit once its
        // folder is put in front.
        if (p.string().size() > kMaxPathChars) {
            error = "the path of " + p.string() + " is longer than 259 characters";
            return false;
        }
        out.push_back(p.string());
    }
    return true;
}

// Checks the arguments, then either adds the records to the queue file and returns, or runs the
// ingest job here until the queue is empty. Calling it without records is valid: it works off what
// is already queued.
int runIngest(Args args) {
    bool queueOnly = false;
    std::vector<std::string_view> names;
    for (std::string_view a : args) {
        if (a == "--queue-only")
            queueOnly = true;
        else if (a.starts_with("-"))
            return badUsage(kIngestUsage);
        else
            names.push_back(a);
    }
    std::vector<std::string> records;
    std::string error;
    // All names are checked before the queue is touched, so one bad name means that none of them
    // is queued.
    if (!recordPaths(names, records, error)) return badArgument(error);

    const std::string root = dataRoot();
    const std::string queuePath = joinPath(root, kQueueFileName);
    // This branch needs neither settings nor encoder and starts no job. If an append fails, the
    // records appended before it are not taken back.
    if (queueOnly) {
        IngestQueue queue(queuePath);
        for (const std::string& r : records)
            if (!queue.append(r)) return failed("cannot write the queue " + queuePath);
        return 0;
    }

    InstancePaths player;
    resolveInstancePaths("", root, player);
    IngestSetup setup;
    setup.queuePath = queuePath;
    setup.settingsFile = player.settingsFile;
    setup.encoderSettings = machineBranch(platform::commonAppData(), "");
    // The job gets a function rather than a path, so the encoder is looked up when the job asks;
    // an empty string means there is none.
    setup.findEncoder = [] { return componentPath(kMp3EncoderComponent).value_or(""); };
    // A warning and no error: the run goes on without the conversion. It appears only when the
    // settings ask for MP3 and the encoder is not found.
    if (readKey(setup.settingsFile, setting::convertMp3) && !componentPath(kMp3EncoderComponent)) {
        std::fprintf(stderr, "kav-tool: no MP3 encoder; WAV files stay WAV files. %s\n",
                     componentInstallAdvice(kMp3EncoderComponent).c_str());
    }

    // Shared between this function and the job, which is obtained by reference and not owned here.
    // That is why the progress is detached again once the waiting is over.
    auto progress = std::make_shared<TextJobProgress>(stderr, "kav-tool: ");
    IngestJob& job = ingestJob();
    job.setProgress(progress);
    // Resuming comes before the new records are queued, so that what an earlier run left is
    // handled first. A dropped head is reported and the run continues.
    const IngestQueue::ResumeResult resumed = job.resumeQueue(setup);
    if (resumed.outcome == IngestQueue::Resume::droppedHead)
        std::fprintf(stderr,
                     "kav-tool: given up on %s: it was being processed at two starts in a row\n",
                     resumed.dropped.c_str());
    // A record that cannot be queued ends the command at once, with the queue file named in the
    // message.
    for (const std::string& r : records)
        if (!job.queueForProcessing(r)) return failed("cannot write the queue " + queuePath);

    std::atomic<bool> stop{false};
    platform::ProcessEndSignals signals;
    // Ctrl-C stops at the next block; the record being processed stays queued.
    signals.start([&stop, &progress](int) {
        // Two signals for two listeners: stop ends the waiting loop below, and requestStop reaches
        // the job through its progress object.
        stop = true;
        progress->requestStop();
    });
    // Waits in short turns, so that the flag is looked at between them and a stop does not have to
    // wait for the queue to empty.
    while (!job.waitIdle(100)) {
        if (stop) break;
    }
    signals.stop();
    // The flag decides, not the way the loop ended: a stop can arrive just as waitIdle returns
    // true, and it is then still reported as a stop.
    if (stop) {
        // Processing is stopped before the progress object is taken away, so that the job does not
        // lose it in the middle of a record.
        job.stopProcessing();
        job.setProgress(nullptr);
        return failed("stopped; what is not processed stays queued in " + queuePath);
    }
    job.setProgress(nullptr);
    const IngestJob::Counters c = job.counters();
    // One failed item is enough for exit status 1, although the rest of the queue was worked
    // through. The wording follows the count: "1 item was", "3 items were".
    if (c.failed > 0)
        return failed(std::to_string(c.failed) + (c.failed == 1 ? " item was" : " items were") +
                      " not processed");
    return 0;
}

// The printed names level, cuein and cueout are repeated in this text and have to follow
// runLevel's output line.
const ToolCommandRegistrar levelCommand(
    {"level", "level FILE   loudness and cue points as the ingest job finds them", runLevel,
     "Prints level=L cuein=MS cueout=MS: the level an item record gets (dB), the cue-in\n"
     "from the start and the cue-out before the end (ms), for any audio file kav-tool\n"
     "reads (.wav, .mp3, .nac, .aud, or a .raf record's own audio). Exit status: 0; 1 the\n"
     "file cannot be read; 2 a bad argument.\n"});
// The queue's file name is written out in this help text as well as in kQueueFileName; keep the
// two alike.
const ToolCommandRegistrar ingestCommand(
    {"ingest",
     "ingest [--queue-only] [RECORD...]   queue item records for the ingest job (level,\n"
     "    cue points, MP3 conversion) and run the machine's queue until it is empty",
     runIngest,
     "The records go to bgalc.bin in the data root, the queue every player of the machine\n"
     "shares; what an earlier run left there is resumed first. Progress goes to standard\n"
     "error. With --queue-only the records are only queued, for a running player. The\n"
     "default player's settings (autolevel, convertmp3) and encoder settings apply.\n"
     "Ctrl-C stops; what is not processed stays queued. Exit status: 0 every item was\n"
     "processed; 1 one was not (or the queue could not be written, or a stop); 2 a bad\n"
     "argument.\n"});

} // namespace
} // namespace kav::tool
