#pragma once
// Whole-file reads and atomic replacement: the new contents go to a temporary file in the
// same folder, reach the disk (fsync), and are renamed over the old file, so that a writer
// killed at any instant, or a power cut, leaves either the old file or the new one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kav::platform {

enum class ReadStatus { ok, missing, failed };

// Reads the whole file into `out` with one open. `missing` when there is no such file
// (out is then empty); `failed` for any other error (a folder, no permission, I/O error).
ReadStatus readWholeFile(std::string_view path, std::string& out);

// Who may read a file that replaceFile writes.
enum class FileAccess {
    shared,    // a new file is 0666 less the umask or the folder's default ACL
    groupOnly, // 0660 at most: a new one so, and an existing one loses the others' rights
    ownerOnly, // 0600 at most, the same way (secrets)
};

// What replaceFile does with a symbolic link at the path.
enum class LinkAtPath {
    follow,  // its target is replaced
    replace, // the link itself is replaced (a folder others may write into)
};

// Replaces the file with `contents`. The caller holds a FileWriteLock for `path`: the
// temporary file has one fixed name per target, so a writer killed half way leaves one
// stale temporary that the next writer reuses. A symbolic link is followed and its target
// replaced unless `links` says otherwise; an existing file keeps its mode (within
// `access`) and, where allowed, its owner.
bool replaceFile(std::string_view path, std::string_view contents,
                 FileAccess access = FileAccess::shared, LinkAtPath links = LinkAtPath::follow);

// One file for replaceFiles: its path (links followed), new contents, and whether it was
// replaced.
struct FileReplacement {
    std::string path;
    std::string contents;
    bool replaced = false;
};
// Replaces each file as replaceFile does, with one flush of the file system for all of them
// in place of one per file (many records written together): every temporary reaches the
// disk before the first rename. The caller holds the write locks of all the paths.
void replaceFiles(std::span<FileReplacement> files, FileAccess access = FileAccess::shared);

// Whether a replacement's new contents reach the disk before the rename (the default).
// The day simulator turns it off for its run and flushes once at the end: its writes stay
// atomic for every reader and every crash of the process, only a power cut may lose them.
void setFlushBeforeRename(bool on);
// Flushes the file system that holds `path`.
bool syncFileSystemOf(std::string_view path);

// Makes an earlier replaceFile durable: syncs the file and its folder entry.
bool syncFileAndFolder(std::string_view path);

// The path itself, or the file a symbolic link at `path` points to. Writers lock and
// replace this path so that two names of one file share one lock.
std::string followLink(std::string_view path);

// The temporary name replaceFile uses for `path`.
std::string replaceTempPath(std::string_view path);

// Told after each piece of a copy the bytes copied so far and the source's size when it
// was opened; returning false stops the copy.
using CopyPieceDone = std::function<bool(int64_t copied, int64_t total)>;
// Pieces of a plain copy; a copy that shows its progress passes pieces of its own size.
inline constexpr size_t kCopyPieceBytes = size_t(1) << 20;

// Copies `from` over `to` through a temporary beside `to` (copyTempPath) that is synced and
// renamed over it only when complete, so that `to` is the old file or the whole new one,
// also after a crash. Like replaceFile's, the temporary is created afresh, never through a
// name someone else left there. The copy is a new file (0666 less the umask or the
// folder's default ACL), not a copy of the source's mode bits; a link at `to` is replaced,
// not followed. False, with the temporary gone and `to` untouched, when the source does
// not open, a read, write or sync fails, or `pieceDone` returns false.
bool copyFileThroughTemporary(std::string_view from, std::string_view to,
                              size_t pieceBytes = kCopyPieceBytes,
                              const CopyPieceDone& pieceDone = {});

// The temporary name copyFileThroughTemporary uses for `to`.
std::string copyTempPath(std::string_view to);

// The copy of copyFileThroughTemporary without its sync: the file is the old one or the
// whole new one, but reaches the disk only with a later syncFileSystemOf, so that a batch of
// copies pays for one sync instead of one each.
bool copyFileDeferred(std::string_view from, std::string_view to);


} // namespace kav::platform
