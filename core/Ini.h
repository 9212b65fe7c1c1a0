#pragma once
// INI accessors. Every call opens, reads or writes and closes the file: nothing is
// cached, so a change made by another process or a text editor is seen by the next read.
// Sections and keys are case-insensitive. Writes are atomic (the file is replaced whole),
// so a reader or a power cut sees the old file or the new one. A written file is open to
// its owner and group only (at most 0660).
#include "core/Db.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class IniFile;

// The raw text of a key, or nothing when the file, section or key is missing.
std::optional<std::string> iniGetRaw(std::string_view file, std::string_view section,
                                     std::string_view key);

// At most 258 characters; the default when missing.
std::string iniGetString(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view defaultValue);
bool iniSetString(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value);
// The same in a file only its owner may read or write (the file is made so, or loses the
// rights of others).
bool iniSetSecret(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value);

int32_t iniGetInt(std::string_view file, std::string_view section, std::string_view key,
                  int32_t defaultValue);
bool iniSetInt(std::string_view file, std::string_view section, std::string_view key,
               int32_t value);

bool iniGetBool(std::string_view file, std::string_view section, std::string_view key,
                bool defaultValue);
bool iniSetBool(std::string_view file, std::string_view section, std::string_view key, bool value);

// Time of day in seconds ("%.2d:%.2d:%.2d").
int32_t iniGetTime(std::string_view file, std::string_view section, std::string_view key,
                   int32_t defaultSeconds);
bool iniSetTime(std::string_view file, std::string_view section, std::string_view key,
                int32_t seconds);

// "%ddB", "--dB" for -127 and below.
Db iniGetDb(std::string_view file, std::string_view section, std::string_view key, Db defaultDb);
bool iniSetDb(std::string_view file, std::string_view section, std::string_view key, Db value);

// One key's text for iniSetStrings.
struct IniValue {
    std::string_view section, key;
    std::string value;
};
// Sets several keys in one replacement of the file (one write for one change).
bool iniSetStrings(std::string_view file, std::span<const IniValue> values);

// Keys of one file for iniSetStringsInFiles, and whether they were written.
struct IniFileValues {
    std::string file;
    std::vector<IniValue> values;
    bool written = false;
};
// iniSetStrings for many files, replaced together with one flush of the disk for all.
void iniSetStringsInFiles(std::span<IniFileValues> files);

// Removes one key; true when the file no longer holds it.
bool iniDeleteKey(std::string_view file, std::string_view section, std::string_view key);

// Several changes to one file as one write: `edit` changes the text under the file's write
// lock and the file is replaced once, so a reader or a crash sees all of them or none.
// False when `edit` returns false (nothing is written) or the file cannot be written.
bool iniEditFile(std::string_view file, const std::function<bool(IniFile&)>& edit);

// Writes are never deferred, so this only makes sure the file has reached the disk.
bool iniFlush(std::string_view file);

// "%s%d%s": indexedKey("daypart", 0, "start") is "daypart0start".
std::string indexedKey(std::string_view base, int index, std::string_view suffix);

// The text forms of the value encodings, shared with anything that parses the same texts.
int32_t parseIniInt(std::string_view text);
bool parseIniBool(std::string_view text);
int32_t parseIniTime(std::string_view text);
Db parseIniDb(std::string_view text);
std::string formatIniTime(int32_t seconds);
std::string formatIniDb(Db value);

} // namespace kav
