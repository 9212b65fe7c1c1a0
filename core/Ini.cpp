// The INI accessors: each read is one open and parse of the file, each write one locked
// read-modify-write that replaces the file whole.
#include "core/Ini.h"

#include "core/IniFile.h"
#include "platform/AtomicFile.h"
#include "platform/FileLock.h"

#include <filesystem>

namespace kav {
namespace {

// Applied by iniGetString alone: iniGetRaw returns the full text, and the writers store longer
// values uncut.
constexpr size_t kMaxStringChars = 258;

// Runs `edit` on the current text under the write lock and replaces the file when the
// text changed. A file that exists but cannot be read is left alone.
template <typename Edit>
bool iniEdit(std::string_view file, Edit edit,
             platform::FileAccess access = platform::FileAccess::groupOnly) {
    if (file.empty()) return false; // no instance chosen yet
    // The lock, the load and the replacement must all use this one resolved path, so that writers
    // who come through a link and writers who name the file directly share a lock.
    std::string target = platform::followLink(file);
    // Taken before the load and held until the function returns. Loading first would let another
    // writer's change land between the read and the replacement and be lost.
    platform::FileWriteLock lock(target);
    if (!lock.locked()) return false;
    IniFile ini = IniFile::load(target);
    // A missing file passes this test and starts as empty text, so the first write to a new path
    // creates the file.
    if (ini.status() == IniFile::Status::failed) return false;
    // This must be a copy: text() returns a reference to the string that `edit` is about to
    // change, and the comparison below would then always find it equal.
    std::string before = ini.text();
    if (!edit(ini)) return false;
    if (ini.text() == before) return true;
    // Settings and registry branches hold password hashes and server credentials.
    return platform::replaceFile(target, ini.text(), access);
}

// Names and value are checked before iniEdit, so a bad one is refused without taking the lock or
// reading the file. iniEdit then gets the same result from ini.set.
bool iniSet(std::string_view file, std::string_view section, std::string_view key,
            std::string_view value, platform::FileAccess access = platform::FileAccess::groupOnly) {
    if (!IniFile::validSection(section) || !IniFile::validKey(key) || !IniFile::validValue(value))
        return false;
    return iniEdit(
        file, [&](IniFile& ini) { return ini.set(section, key, value); }, access);
}

// The raw text when present and not empty.
std::optional<std::string> nonEmpty(std::string_view file, std::string_view section,
                                    std::string_view key) {
    // Lets the number, time and decibel readers treat "key=" like a missing key, so they return
    // the caller's default instead of parsing an empty text.
    auto raw = iniGetRaw(file, section, key);
    if (raw && raw->empty()) return std::nullopt;
    return raw;
}

} // namespace

std::optional<std::string> iniGetRaw(std::string_view file, std::string_view section,
                                     std::string_view key) {
    IniFile ini = IniFile::load(file);
    auto v = ini.get(section, key);
    if (!v) return std::nullopt;
    // The value is a view into the text of the local `ini`, so it is copied out before `ini` is
    // destroyed.
    return std::string(*v);
}

std::string iniGetString(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view defaultValue) {
    // A key that is present but empty gives an empty string here, not the default. The cut below
    // applies to the default as well.
    auto raw = iniGetRaw(file, section, key);
    std::string value = raw ? std::move(*raw) : std::string(defaultValue);
    if (value.size() > kMaxStringChars) value.resize(kMaxStringChars);
    return value;
}

bool iniSetString(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value) {
    return iniSet(file, section, key, value);
}

bool iniSetSecret(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value) {
    return iniSet(file, section, key, value, platform::FileAccess::ownerOnly);
}

int32_t iniGetInt(std::string_view file, std::string_view section, std::string_view key,
                  int32_t defaultValue) {
    auto raw = nonEmpty(file, section, key);
    return raw ? parseIniInt(*raw) : defaultValue;
}

bool iniSetInt(std::string_view file, std::string_view section, std::string_view key,
               int32_t value) {
    return iniSet(file, section, key, std::to_string(value));
}

bool iniGetBool(std::string_view file, std::string_view section, std::string_view key,
                bool defaultValue) {
    // Reads the raw text, not nonEmpty: an empty value goes to parseIniBool, and the default
    // serves only a missing key.
    auto raw = iniGetRaw(file, section, key);
    return raw ? parseIniBool(*raw) : defaultValue;
}

bool iniSetBool(std::string_view file, std::string_view section, std::string_view key,
                bool value) {
    return iniSet(file, section, key, value ? "true" : "false");
}

int32_t iniGetTime(std::string_view file, std::string_view section, std::string_view key,
                   int32_t defaultSeconds) {
    auto raw = nonEmpty(file, section, key);
    return raw ? parseIniTime(*raw) : defaultSeconds;
}

bool iniSetTime(std::string_view file, std::string_view section, std::string_view key,
                int32_t seconds) {
    return iniSet(file, section, key, formatIniTime(seconds));
}

Db iniGetDb(std::string_view file, std::string_view section, std::string_view key,
            Db defaultDb) {
    auto raw = nonEmpty(file, section, key);
    return raw ? parseIniDb(*raw) : defaultDb;
}

bool iniSetDb(std::string_view file, std::string_view section, std::string_view key, Db value) {
    return iniSet(file, section, key, formatIniDb(value));
}

bool iniSetStrings(std::string_view file, std::span<const IniValue> values) {
    // Every entry is checked before the file is touched, so one bad name or value refuses the
    // whole set.
    for (const IniValue& v : values) {
        if (!IniFile::validSection(v.section) || !IniFile::validKey(v.key) ||
            !IniFile::validValue(v.value))
            return false;
    }
    // Values are applied in order, so a key listed twice ends with its last value. Returning false
    // makes iniEdit drop the changed copy, and none of the set reaches the disk.
    return iniEdit(file, [&](IniFile& ini) {
        for (const IniValue& v : values) {
            if (!ini.set(v.section, v.key, v.value)) return false;
        }
        return true;
    });
}

// Works in phases: resolve the paths, lock them together, edit each text in memory, replace the
// changed files in one call, then copy the results back. Files fail separately: one that is
// unnamed, unlocked, unreadable or given a bad entry keeps written = false while the others go on.
void iniSetStringsInFiles(std::span<IniFileValues> files) {
    std::vector<std::string> targets;
    for (IniFileValues& f : files) {
        f.written = false;
        // An unnamed file still gets an empty entry, because targets[i] must belong to files[i] in
        // the loop below.
        targets.push_back(f.file.empty() ? std::string() : platform::followLink(f.file));
    }
    std::vector<std::string> named;
    for (const std::string& t : targets)
        if (!t.empty()) named.push_back(t);
    // Covers the loads and the replacements alike, since it lives to the end of the function.
    platform::FileWriteLocks locks(named);
    std::vector<platform::FileReplacement> replacements;
    // Maps each replacement back to its file. With three files of which the second is unchanged,
    // it holds {0, 2}, so the second replacement's result goes to files[2].
    std::vector<size_t> replacing;
    for (size_t i = 0; i < files.size(); ++i) {
        IniFileValues& f = files[i];
        if (targets[i].empty() || !locks.locked(targets[i])) continue;
        IniFile ini = IniFile::load(targets[i]);
        if (ini.status() == IniFile::Status::failed) continue;
        const std::string before = ini.text();
        bool ok = true;
        for (const IniValue& v : f.values) {
            // After the first failure `ok` stops further edits. The partly edited text is local
            // and is dropped by the test below.
            ok = ok && IniFile::validSection(v.section) && IniFile::validKey(v.key) &&
                 IniFile::validValue(v.value) && ini.set(v.section, v.key, v.value);
        }
        if (!ok) continue;
        if (ini.text() == before) {
            // A file that already holds the values counts as written, without a replacement.
            f.written = true;
            continue;
        }
        replacements.push_back({targets[i], ini.text()});
        replacing.push_back(i);
    }
    platform::replaceFiles(replacements, platform::FileAccess::groupOnly);
    for (size_t k = 0; k < replacements.size(); ++k)
        files[replacing[k]].written = replacements[k].replaced;
}

bool iniDeleteKey(std::string_view file, std::string_view section, std::string_view key) {
    return iniEdit(file, [&](IniFile& ini) {
        // The result is ignored on purpose of the return value: a key that was not there leaves
        // the text unchanged, which iniEdit reports as success without creating or replacing a
        // file.
        ini.remove(section, key);
        return true;
    });
}

// `edit` runs while the write lock is held and works on the copy just loaded; its changes reach
// the disk only after it returns true.
bool iniEditFile(std::string_view file, const std::function<bool(IniFile&)>& edit) {
    return iniEdit(file, edit);
}

bool iniFlush(std::string_view file) {
    std::error_code ec;
    // A file that does not exist has nothing to flush, which counts as success.
    if (!std::filesystem::exists(std::filesystem::path(file), ec)) return true;
    return platform::syncFileAndFolder(file);
}

} // namespace kav
