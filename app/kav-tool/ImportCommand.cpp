// kav-tool import RECORD FILE: an audio file loaded into an item, as the library's Load
// File does, with the copy's progress on standard error.
#include "ToolCommand.h"

#include "core/Clock.h"
#include "core/ItemFiles.h"
#include "core/LibraryScan.h"
#include "core/Text.h"
#include "core/TextJobProgress.h"
#include "platform/ProcessEndSignals.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace kav::tool {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kImportUsage = "import RECORD FILE";

int runImport(Args args) {
    if (args.size() != 2) return badUsage(kImportUsage);
    const fs::path recordArg{std::string(args[0])};
    const std::string source(args[1]);
    const std::string recordName = recordArg.filename().string();
    if (!isRecordFileName(recordName))
        return badArgument("not an item record (the name does not end in .raf): " +
                           recordArg.string());
    if (!endsWithNoCase(source, ".wav") && !endsWithNoCase(source, ".mp3"))
        return badArgument("FILE is a .wav or .mp3 file: " + source);
    std::error_code ec;
    if (!fs::exists(source, ec) || fs::is_directory(source, ec))
        return badArgument("no file at " + source);
    const std::string folder = recordArg.parent_path().string();
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return badArgument("no folder " + folder + " for the record");
    // The record as the library spells it ("Name.RAF" made elsewhere is the same item).
    const std::string record = itemRecordPath(folder, recordName.substr(0, recordName.size() - 4));

    TextJobProgress progress(stderr, "kav-tool: ");
    platform::ProcessEndSignals signals;
    // Ctrl-C stops the copy at its next piece; the item stays as it was.
    signals.start([&progress](int) { progress.requestStop(); });
    const bool ok = importAudioFile(record, source, realClock().now(), &progress);
    signals.stop();
    if (ok) return 0;
    if (progress.stopRequested()) return failed("stopped; " + record + " is as it was");
    return failed("cannot load " + source + " into " + record);
}

const ToolCommandRegistrar importCommand(
    {"import",
     "import RECORD FILE   load a .wav or .mp3 file as the item's audio (a new item when\n"
     "    RECORD does not exist yet), the progress on standard error",
     runImport,
     "The file is copied beside the record under the record's name; the item's old audio\n"
     "file goes once the copy is whole, and audiotype and audioupdate are set. A failed or\n"
     "stopped copy (Ctrl-C) leaves the item as it was. Exit status: 0 loaded; 1 the copy\n"
     "failed or was stopped; 2 a bad argument.\n"});

} // namespace
} // namespace kav::tool
