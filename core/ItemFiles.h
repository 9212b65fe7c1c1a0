#pragma once
// File operations on the trio of a library item: the record "<name>.raf", its audio file
// ("<name>.wav", ".mp3" or ".nac" by audiotype) and its optional script "<name>.scp".
#include "core/Clock.h"
#include "core/JobProgress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kav {

inline constexpr size_t kMaxItemName = 259;
inline constexpr size_t kMaxScriptBytes = 65536;

// Removes " * . / : < > ? \ |, control characters and every byte 0x80 and above, keeps the
// first 259 characters left; empty when nothing is left (the name is refused).
std::string sanitizeItemName(std::string_view name);

// No "<folder>/<name>.raf" exists (in any case of the extension).
bool isItemNameFree(std::string_view folder, std::string_view name);
// "<folder>/<name>.raf", the folder joined with one "/"; the extension in the case of the
// record that exists ("<name>.RAF" from another system), ".raf" for a new one.
std::string itemRecordPath(std::string_view folder, std::string_view name);

// Creates a new record for the first free name of baseName, "baseName 2" .. "baseName 399"
// (numbered names use the first 40 characters of the base), writing audioupdate = now.
// Nothing when the name is refused, every name is taken or the record cannot be written.
std::optional<std::string> makeUniqueItem(std::string_view folder, std::string_view baseName,
                                          Moment now);

// The copy of a file loaded into the library, as a job: the heading "Copy File", the name
// of `to` as the step line, and after every 32768-byte piece the bar at the share copied
// (of the file's size, counted as at least one piece). A stop asked for before or during
// the copy ends it. The copy goes through a temporary (copyFileThroughTemporary), so
// `to` is the old file or the whole new one; false when it failed or was stopped.
bool copyFileWithProgress(std::string_view from, std::string_view to, JobProgress& progress);

// Puts sourceFile in place as the item's audio of type audioType (the old audio file goes
// once the copy is whole), then writes audioupdate = now. With progress the copy is
// copyFileWithProgress; a stopped or failed copy returns false and leaves the item as it
// was, with no partial audio file.
bool importItemAudio(std::string_view record, std::string_view sourceFile, int audioType,
                     Moment now, JobProgress* progress = nullptr);
// The type from the source's extension (".wav" 0, ".mp3" 1, any case); any other extension
// fails without touching the record.
bool importAudioFile(std::string_view record, std::string_view sourceFile, Moment now,
                     JobProgress* progress = nullptr);

// Moves the trio to newName (sanitised). Fails, moving nothing, when the name is refused or
// taken or the audio is in use. On success `record` names the new record.
bool renameItem(std::string& record, std::string_view newName);
// Copies the trio over newRecord (its old audio file is removed first).
bool duplicateItem(std::string_view record, std::string_view newRecord);
// Deletes every "<name>.*" file of the record's folder and clears `record`.
bool deleteItem(std::string& record);

// The script's first 65536 bytes; nothing when the file is missing or empty.
std::optional<std::string> readItemScript(std::string_view record);
// Replaces the script atomically (no terminator stored).
bool writeItemScript(std::string_view record, std::string_view text);

// Makes the ann/order values of the folder's records distinct, in enumeration order: a
// record whose order an earlier one holds moves up to the lowest free value above it.
void renumberAnnouncementOrders(std::string_view announcementsFolder);

} // namespace kav
