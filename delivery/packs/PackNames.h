#pragma once
// Names that a pack gives for library items. A pack comes from outside: a name that is not
// one plain file name could reach beyond the library folders, so it changes nothing.
#include <string>
#include <string_view>

namespace kav {

// A plain file name (isPlainFileName: not empty, not "." or "..", no "/", "\" or control
// character) without a drive colon.
bool isPlainPackName(std::string_view name);
// A plain pack name that ends in ".raf" (any case) with a name before it.
bool isPlainRecordName(std::string_view name);

// The record of item `name` in the library folder, spelled as the record that is there:
// names compare without regard to case ("SONG" is the item "Song.raf"). A new item's
// record is "<folder>/<name>.raf".
std::string libraryItemRecord(std::string_view folder, std::string_view name);
// The same for a record name ("<name>.raf", any case).
std::string libraryRecordPath(std::string_view folder, std::string_view recordName);

// The folder of a file path: up to, not including, the last "/" or "\"; "" when none.
std::string_view folderOfPath(std::string_view path);

} // namespace kav
