/*
 * Builds a pack folder from the chosen items and hands it on to the upload or burn callback.
 * makePack clears what the index of the previous pack lists, copies music and then announcements,
 * and writes the new index last. From the removal of the old index until then the folder has none,
 * so a stopped or failed run offers nothing half copied. packFiles keeps the same order for the
 * consumers by putting the index at the end. The folder chosen by makePack stays in folder_, which
 * copyItems reads, so it must be set before any copying.
 */
#include "delivery/PackMaker.h"

#include "core/Ini.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"
#include "core/PathJoin.h"
#include "core/SettingKeys.h"
#include "core/Text.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"
#include "platform/LocalTime.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace kav {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kIndexName = "index.kav";
constexpr const char* kAutorunPair[] = {"autoload.exe", "autorun.inf"};

std::string iniLine(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value) + "\r\n";
}

// The names an earlier pack of this folder put there, read from its index.
std::vector<std::string> previousPackNames(const std::string& indexPath) {
    std::vector<std::string> names;
    for (std::string_view section : {"musadd", "annadd"}) {
        const int count = iniGetInt(indexPath, section, "count", 0);
        // The count comes from a file, so the second limit bounds the work a damaged index can
        // cause; zero or a negative count reads nothing.
        for (int i = 0; i < count && i < 100000; ++i) {
            // A missing entry comes back as "" and fails the length test. Five is the shortest
            // length that leaves a name before ".raf", and testing it first keeps size() - 4 from
            // wrapping around.
            std::string entry = iniGetString(indexPath, section, indexedKey(section, i, ""), "");
            // Only plain record names: an index from elsewhere must not reach out of here.
            if (entry.size() < 5 || entry.find_first_of("/\\:") != std::string::npos ||
                entry.find("..") != std::string::npos || !equalsNoCase(entry.substr(entry.size() - 4), ".raf"))
                continue;
            names.push_back(entry.substr(0, entry.size() - 4));
        }
    }
    return names;
}

// The item's three files into the pack folder. They are synced together once all are
// there, before the index that offers them.
bool copyItemToPack(const std::string& record, const std::string& folder) {
    iniFlush(record);
    // stem() drops the last extension only: "Spot.v2.raf" gives "Spot.v2".
    const std::string name = fs::path(record).stem().string();
    const std::string target = joinPath(folder, name + ".raf");
    if (!platform::copyFileDeferred(record, target)) return false;
    const int type = itemAudioType(record);
    // The folder may still hold this item's audio in another format. Left there, it would be taken
    // along by packFiles beside the new one.
    for (int other : {kAudioWav, kAudioMp3, kAudioNac}) {
        std::error_code ec;
        if (other != type) fs::remove(itemAudioPath(target, other), ec);
    }
    const std::string audio = itemAudioPath(record, type);
    std::error_code ec;
    // An item whose audio file is absent is still packed; only a copy that was tried and failed
    // counts as an error.
    if (fs::exists(audio, ec) && !platform::copyFileDeferred(audio, itemAudioPath(target, type)))
        return false;
    const std::string script = record.substr(0, record.size() - 4) + ".scp";
    const std::string targetScript = target.substr(0, target.size() - 4) + ".scp";
    if (fs::exists(script, ec)) return platform::copyFileDeferred(script, targetScript);
    // The source has no script, so one left in the folder under this name must go, or the copied
    // item would pick it up.
    fs::remove(targetScript, ec);
    return true;
}

} // namespace

PackSettings PackSettings::read(std::string_view file) {
    PackSettings s;
    s.saveType = readKey(file, setting::saveType);
    s.saveFolder = readKey(file, setting::saveFolder);
    s.makeSubfolder = readKey(file, setting::makeSubfolder);
    s.ftpServer = readKey(file, setting::makePackFtpServer);
    s.ftpUser = readKey(file, setting::makePackFtpUser);
    s.ftpFolder = readKey(file, setting::makePackFtpFolder);
    s.cdBurn = readKey(file, setting::cdBurn);
    return s;
}

bool PackSettings::write(std::string_view file) const {
    // A type outside 1 to 3 is stored as 0, so 7 becomes kPackSaveOutput.
    const int type = saveType >= kPackSaveFolder && saveType <= kPackBurn ? saveType : 0;
    // The chain stops at the first key that fails: the keys before it are written by then, those
    // after it are not.
    return writeKey(file, setting::saveType, type) &&
           writeKey(file, setting::saveFolder, saveFolder) &&
           writeKey(file, setting::makePackFtpServer, ftpServer) &&
           writeKey(file, setting::makePackFtpUser, ftpUser) &&
           writeKey(file, setting::makePackFtpFolder, ftpFolder);
}

std::string packSubfolderName(Moment now) {
    const platform::LocalFields t = platform::localFields(now).value_or(platform::LocalFields{});
    char name[32];
    // Year 2031 gives "31" after the fixed "20", and month 3 gives "03". The fixed widths make the
    // names sort by time.
    std::snprintf(name, sizeof name, "20%.2d-%.2d-%.2d %.2d%.2d%.2d", t.year % 100, t.month, t.day,
                  t.hour, t.minute, t.second);
    return name;
}

bool writePackIndex(std::string_view indexPath, const PackList& list, bool deleteAllAnnouncements,
                    bool deleteAllMusic) {
    std::string text;
    text += "[anndel]\r\n" + iniLine("all", deleteAllAnnouncements ? "true" : "false");
    text += "[musdel]\r\n" + iniLine("all", deleteAllMusic ? "true" : "false");
    for (bool music : {true, false}) {
        const std::string section = music ? "musadd" : "annadd";
        std::string lines;
        // Numbering starts at 0 in each section: music items a and b give musadd0=a.raf,
        // musadd1=b.raf and count=2. A section without items is still written, with count=0.
        // previousPackNames relies on this layout when the folder is packed again.
        int n = 0;
        for (const PackEntry& e : list.entries()) {
            if (e.music != music) continue;
            lines += iniLine(section + std::to_string(n++), e.name + ".raf");
        }
        text += "[" + section + "]\r\n" + lines + iniLine("count", std::to_string(n));
    }
    // Held until the return, so it covers both the replacement and the sync. Without the lock
    // nothing is written.
    platform::FileWriteLock lock(indexPath);
    return lock.locked() && platform::replaceFile(indexPath, text) &&
           platform::syncFileAndFolder(indexPath);
}

std::vector<std::string> packFiles(std::string_view folder) {
    std::vector<std::string> files;
    std::error_code ec;
    bool index = false;
    // A folder that cannot be opened yields no iterations, hence an empty list and no exception.
    for (const auto& f : fs::directory_iterator(fs::path(folder), ec)) {
        const std::string name = f.path().filename().string();
        if (name.empty() || name[0] == '.' || !f.is_regular_file(ec)) continue;
        if (name == kIndexName)
            index = true;
        else
            files.push_back(name);
    }
    // Directory order is unspecified, so the names are sorted before the index is appended: b.raf,
    // index.kav, a.raf come out as a.raf, b.raf, index.kav.
    std::sort(files.begin(), files.end());
    if (index) files.emplace_back(kIndexName);
    return files;
}

std::vector<std::string> burnArguments(std::string_view folder, std::string_view tempFolder,
                                       JobProgress& progress) {
    const std::string list = joinPath(tempFolder, "files.txt");
    std::string text;
    for (const std::string& name : packFiles(folder)) {
        // A stop gives the same empty result as a failed write; burnPack asks stopRequested() to
        // tell them apart.
        if (progress.stopRequested()) return {};
        progress.setStep(name);
        text += joinPath(folder, name) + "\r\n";
    }
    platform::FileWriteLock lock(list);
    if (!lock.locked() || !platform::replaceFile(list, text)) return {};
    return {"-clear", "-type", "data", "-label", "KAV_CD", "-list", list};
}

PackResult PackMaker::copyItems(const PackList& list, bool music, JobProgress& progress) {
    progress.setStep(music ? "Copy Music Tracks" : "Copy Announcements");
    const std::string& from = music ? setup_.musicFolder : setup_.announcementsFolder;
    size_t count = 0, done = 0;
    // Counts this library's items only, so the fraction runs up to 1 once for music and once for
    // announcements.
    for (const PackEntry& e : list.entries()) count += e.music == music;
    for (const PackEntry& e : list.entries()) {
        if (e.music != music) continue;
        if (progress.stopRequested()) return kPackStopped;
        if (setup_.autoDeletePass) setup_.autoDeletePass();
        const std::string source = itemRecordPath(from, e.name);
        // Tested after the deletion pass, which may have taken the record away; a listed item that
        // is gone fails the pack.
        if (!fs::exists(source) || !copyItemToPack(source, folder_)) {
            progress.reportError("Unable to copy \"" + e.name + "\" into the pack folder.");
            return kPackFailed;
        }
        progress.setFraction(double(++done) / double(count));
    }
    return kPackDone;
}

PackResult PackMaker::makePack(const PackList& list, bool deleteAllAnnouncements,
                               bool deleteAllMusic, const PackSettings& settings, Moment now,
                               JobProgress& progress) {
    progress.setHeading("Make Packed Files");
    // An empty save folder falls back to the output folder, as do the upload and burn types, which
    // build their pack there before handing it on.
    std::string base = settings.saveType == kPackSaveFolder && !settings.saveFolder.empty()
                           ? settings.saveFolder
                           : setup_.outputFolder;
    folder_ = settings.makeSubfolder ? joinPath(base, packSubfolderName(now)) : base;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // This test decides, not the error code above: a folder that already exists is as good as one
    // just made.
    if (!fs::is_directory(folder_, ec)) {
        progress.reportError("Unable to make the folder " + folder_ + ".");
        return kPackFailed;
    }

    // Only what the previous pack of this folder put there goes; the folder may be one
    // the user keeps other files in.
    progress.setStep("Deleting old files...");
    const std::string index = joinPath(folder_, std::string(kIndexName));
    // The old index must be read before it is removed below, since it is the only record of which
    // items the last pack left here.
    for (const std::string& name : previousPackNames(index)) {
        std::string record = joinPath(folder_, name + ".raf");
        deleteItem(record);
    }
    fs::remove(index, ec);

    for (bool music : {true, false}) {
        if (const PackResult r = copyItems(list, music, progress); r != kPackDone) return r;
    }
    progress.setFraction(0);
    // Both files are optional: a missing source is skipped, and a failed copy does not fail the
    // pack.
    for (const char* name : kAutorunPair) {
        const std::string source = joinPath(setup_.dataFolder, name);
        if (fs::is_regular_file(source, ec))
            fs::copy_file(source, joinPath(folder_, name), fs::copy_options::overwrite_existing, ec);
    }
    // The index last and after the items are on the disk, so that neither a folder read
    // meanwhile nor one left by a power cut offers items that are not whole.
    if (!platform::syncFileSystemOf(folder_) ||
        !writePackIndex(index, list, deleteAllAnnouncements, deleteAllMusic)) {
        progress.reportError("Unable to write " + index + ".");
        return kPackFailed;
    }
    // Without a callback for the chosen type the result is kPackDone, with the finished pack left
    // in the folder. Otherwise the callback's result becomes the result of the whole run.
    if (settings.saveType == kPackUpload && setup_.upload) return setup_.upload(folder_, progress);
    if (settings.saveType == kPackBurn && setup_.burn) return setup_.burn(folder_, progress);
    return kPackDone;
}

PluginDescription burnerPlugin(std::vector<std::string> arguments) {
    PluginDescription d;
    for (const std::string& a : arguments) {
        if (!d.arguments.empty()) d.arguments += ' ';
        d.arguments += a.find(' ') == std::string::npos ? a : "\"" + a + "\"";
    }
    // The words are also kept unjoined. The move comes after the loop, which still reads them.
    d.argumentWords = std::move(arguments);
    d.programName = "DisqerProg";
    d.templateValue = "CopyCD";
    d.component = "disqersetup";
    d.displayName = "Disqer";
    d.pagePath = "disqer/index";
    d.wait = false;
    return d;
}

PackResult burnPack(std::string_view folder, std::string_view tempFolder, JobProgress& progress,
                    PluginPrompt& prompt, const PluginPlaces& places) {
    std::vector<std::string> arguments = burnArguments(folder, tempFolder, progress);
    // A successful list always yields seven words, so an empty one can only mean a stop or a list
    // that was not written.
    if (arguments.empty()) return progress.stopRequested() ? kPackStopped : kPackFailed;
    runPlugin(burnerPlugin(std::move(arguments)), "Run DisqerProg", progress, prompt, places);
    return kPackDone;
}

} // namespace kav
