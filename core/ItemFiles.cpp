#include "core/ItemFiles.h"

#include "core/Ini.h"
#include "core/ItemRecord.h"
#include "core/LibraryScan.h"
#include "core/Text.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileLock.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <vector>

namespace kav {
namespace fs = std::filesystem;
namespace {

constexpr size_t kNumberedBaseChars = 40;
constexpr int kLastNumber = 399;

// Looks at the entry itself without following a link, so a name held by a dangling link counts as
// taken.
bool entryExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Compares the files, not the spelling, so links and differing paths to one file match. An error,
// such as a missing file, gives false.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

void removeFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

bool renameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

constexpr int64_t kProgressPieceBytes = 32768;

bool copyFileWhole(const std::string& from, const std::string& to, JobProgress* progress) {
    if (progress) return copyFileWithProgress(from, to, *progress);
    return platform::copyFileThroughTemporary(from, to);
}

// The extension of a path's file name, from its last "." ("" when there is none).
std::string_view extensionOf(std::string_view path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot in a folder name is no extension: "/v1.2/track" gives "".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return path.substr(dot);
}

} // namespace

bool copyFileWithProgress(std::string_view from, std::string_view to, JobProgress& progress) {
    progress.setHeading("Copy File");
    progress.setStep(fs::path(std::string(to)).filename().string());
    if (progress.stopRequested()) return false;
    return platform::copyFileThroughTemporary(
        from, to, size_t(kProgressPieceBytes), [&progress](int64_t copied, int64_t total) {
            const double whole = double(std::max(total, kProgressPieceBytes));
            progress.setFraction(std::min(double(copied) / whole, 1.0));
            return !progress.stopRequested();
        });
}

std::string sanitizeItemName(std::string_view name) {
    // Dropping the dot matters beyond the file system: itemBasePath cuts at the last one, and
    // deleteItem removes the files that start with the name and a dot. "AC/DC: Live" becomes "ACDC
    // Live".
    constexpr std::string_view kRemoved = "\"*./:<>?\\|";
    std::string out;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x80 || kRemoved.find(c) != std::string_view::npos) continue;
        out += c;
        if (out.size() == kMaxItemName) break;
    }
    return out;
}

std::string itemRecordPath(std::string_view folder, std::string_view name) {
    std::string base(folder);
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    base += name;
    return pathWithExtension(base, ".raf");
}

bool isItemNameFree(std::string_view folder, std::string_view name) {
    return !entryExists(itemRecordPath(folder, name));
}

std::optional<std::string> makeUniqueItem(std::string_view folder, std::string_view baseName,
                                          Moment now) {
    std::string base = sanitizeItemName(baseName);
    if (base.empty()) return std::nullopt;
    std::string name = base;
    if (!isItemNameFree(folder, name)) {
        // A 60-character base is tried whole first; its numbered names are the first 40 characters
        // and " 2", " 3" and so on.
        std::string cut = base.substr(0, kNumberedBaseChars);
        bool found = false;
        for (int n = 2; n <= kLastNumber && !found; ++n) {
            name = cut + " " + std::to_string(n);
            found = isItemNameFree(folder, name);
        }
        if (!found) return std::nullopt;
    }
    std::string record = itemRecordPath(folder, name);
    // Writing the date is what creates the record file and so takes the name.
    if (!setItemAudioUpdate(record, now)) return std::nullopt;
    return record;
}

bool importItemAudio(std::string_view record, std::string_view sourceFile, int audioType,
                     Moment now, JobProgress* progress) {
    std::string oldAudio = itemAudioPath(record);
    std::string newAudio = itemAudioPath(record, audioType);
    std::string source(sourceFile);
    // The copy is made before the old audio goes, so a failed copy loses nothing, and a
    // source that is the item's own audio file survives.
    if (!sameFile(source, newAudio)) {
        if (!copyFileWhole(source, newAudio, progress)) return false;
    }
    if (oldAudio != newAudio && !sameFile(oldAudio, newAudio)) removeFile(oldAudio);
    setItemAudioType(record, audioType);
    setItemAudioUpdate(record, now);
    return true;
}

bool importAudioFile(std::string_view record, std::string_view sourceFile, Moment now,
                     JobProgress* progress) {
    std::string_view ext = extensionOf(sourceFile);
    int type;
    if (equalsNoCase(ext, ".wav"))
        type = kAudioWav;
    else if (equalsNoCase(ext, ".mp3"))
        type = kAudioMp3;
    else
        return false;
    return importItemAudio(record, sourceFile, type, now, progress);
}

bool renameItem(std::string& record, std::string_view newName) {
    std::string name = sanitizeItemName(newName);
    if (name.empty()) return false;
    std::string newRecord = itemRecordPath(itemFolder(record), name);
    // The item's own record counts too, so renaming to the present name is refused.
    if (entryExists(newRecord)) return false;
    if (itemAudioInUse(record)) return false;
    iniFlush(record);
    if (!renameFile(record, newRecord)) return false;
    // Read from the new path, since the record no longer exists under the old one.
    int type = itemAudioType(newRecord);
    std::string oldAudio = itemAudioPath(record, type);
    std::string newAudio = itemAudioPath(newRecord, type);
    std::string oldScript = itemScriptPath(record);
    std::string newScript = itemScriptPath(newRecord);
    // Moves that fail are undone, so the trio never ends up split over two names.
    bool audioMoved = false;
    bool ok = true;
    // A missing audio or script file is no failure; there is simply nothing to move.
    if (entryExists(oldAudio)) ok = audioMoved = renameFile(oldAudio, newAudio);
    if (ok && entryExists(oldScript)) ok = renameFile(oldScript, newScript);
    if (!ok) {
        // The script moves last, so it never needs to be moved back.
        if (audioMoved) renameFile(newAudio, oldAudio);
        renameFile(newRecord, record);
        return false;
    }
    record = newRecord;
    return true;
}

namespace {

// Copies a record under the folder's write lock, so that no INI write of the target is lost
// half way and no reader sees a torn file.
bool copyRecordFile(const std::string& from, const std::string& to) {
    std::string text;
    if (platform::readWholeFile(from, text) != platform::ReadStatus::ok) return false;
    // A link is followed first, so the file behind it is replaced and the link stays.
    std::string target = platform::followLink(to);
    platform::FileWriteLock lock(target);
    if (!lock.locked()) return false;
    return platform::replaceFile(target, text);
}

} // namespace

bool duplicateItem(std::string_view record, std::string_view newRecord) {
    std::string from(record);
    std::string to(newRecord);
    // Copying an item onto itself would remove its audio below before it could be copied.
    if (from == to || sameFile(from, to)) return false;
    iniFlush(from);
    iniFlush(to);
    // Read before the record is overwritten, because afterwards it holds the source's type and the
    // target's old audio could not be found. Without a record, WAV is assumed.
    int formerType = entryExists(to) ? itemAudioType(to) : kAudioWav;
    if (!copyRecordFile(from, to)) return false;
    removeFile(itemAudioPath(to, formerType));
    bool ok = true;
    std::string audio = itemAudioPath(from);
    if (entryExists(audio)) ok = copyFileWhole(audio, itemAudioPath(to), nullptr);
    std::string script = itemScriptPath(from);
    if (entryExists(script))
        ok = copyFileWhole(script, itemScriptPath(to), nullptr) && ok;
    else
        removeFile(itemScriptPath(to)); // the new name's old words do not belong to the copy
    return ok;
}

bool deleteItem(std::string& record) {
    iniFlush(record);
    std::string folder = itemFolder(record);
    // The dot keeps "News" from taking "News 2.raf" along.
    std::string prefix = itemDisplayName(record) + ".";
    // Collected first and removed afterwards, so the folder does not change while it is being
    // listed.
    std::vector<fs::path> doomed;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && !it->is_directory(ec))
            doomed.push_back(it->path());
    }
    for (const fs::path& p : doomed) fs::remove(p, ec);
    iniFlush(record);
    record.clear();
    return true;
}

std::optional<std::string> readItemScript(std::string_view record) {
    platform::File f = platform::File::open(itemScriptPath(record), platform::File::Mode::read);
    if (!f.isOpen()) return std::nullopt;
    std::string text(kMaxScriptBytes, '\0');
    int64_t n = f.read(std::as_writable_bytes(std::span(text.data(), text.size())));
    // A read error and an empty file both end as nothing; otherwise the buffer shrinks to the
    // bytes read.
    if (n <= 0) return std::nullopt;
    text.resize(size_t(n));
    return text;
}

bool writeItemScript(std::string_view record, std::string_view text) {
    std::string target = platform::followLink(itemScriptPath(record));
    platform::FileWriteLock lock(target);
    if (!lock.locked()) return false;
    return platform::replaceFile(target, text);
}

void renumberAnnouncementOrders(std::string_view announcementsFolder) {
    // The orders of the records met so far, as they stand after this pass: a record that
    // clashes with any of them moves up to the first value none of them holds.
    std::unordered_set<int32_t> taken;
    for (const std::string& record : LibraryScan(announcementsFolder)) {
        int32_t original = annOrder(record);
        // Orders 1, 1, 2 become 1, 2, 3: the second record takes 2, which pushes the third on. The
        // unsigned step lets the largest value wrap to the smallest without signed overflow.
        int32_t order = original;
        while (taken.count(order)) order = int32_t(uint32_t(order) + 1);
        if (order != original) setAnnOrder(record, order);
        taken.insert(order);
    }
}

} // namespace kav
