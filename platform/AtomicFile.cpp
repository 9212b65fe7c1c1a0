#include "platform/AtomicFile.h"

#include "platform/FileLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kav::platform {

std::string followLink(std::string_view path) {
    std::string p(path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf) == nullptr) return p;
    return buf;
}

namespace {

std::atomic<bool> gFlushBeforeRename{true};

bool syncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The folder may be shared with other users: never write through a name someone else left
// there (a link would redirect the write), so an old temporary goes first and the new one
// is created afresh.
int createFreshTemp(const std::string& temp, mode_t mode) {
    ::unlink(temp.c_str());
    int fd;
    do {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Reads until `out` is full or the file ends; the byte count, -1 on an error.
ssize_t readFull(int fd, char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

// Syncs and closes the temporary, then renames it over `target`; the temporary goes when
// any step fails.
bool finishTemp(int fd, bool ok, const std::string& temp, const std::string& target,
                bool sync = true) {
    ok = ok && (!sync || !gFlushBeforeRename.load(std::memory_order_relaxed) || ::fsync(fd) == 0);
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace

ReadStatus readWholeFile(std::string_view path, std::string& out) {
    out.clear();
    std::string p(path);
    // Raw calls: open, fstat, one read, close. Readers of many records pay per call.
    int fd;
    do {
        fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return ReadStatus::failed;
    }
    // The size is only a hint: a text editor may write while we read. A read short of the
    // buffer is the end of a regular file.
    out.resize(size_t(st.st_size) + 1);
    size_t used = 0;
    for (;;) {
        ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out.clear();
            return ReadStatus::failed;
        }
        used += size_t(n);
        if (n == 0 || used < out.size()) break;
        out.resize(out.size() * 2);
    }
    ::close(fd);
    out.resize(used);
    return ReadStatus::ok;
}

std::string replaceTempPath(std::string_view path) { return std::string(path) + ".kavtmp"; }

namespace {

// The temporary for `target`, with the old file's owner and mode, or -1 (nothing made).
int tempFor(const std::string& target, const std::string& temp, FileAccess access) {
    const mode_t allowed = access == FileAccess::ownerOnly   ? 0600
                           : access == FileAccess::groupOnly ? 0660
                                                             : 0666;
    struct stat old {};
    bool hadOld = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A file this process may not write stays as it is, as it would without the rename.
    if (hadOld && ::access(target.c_str(), W_OK) != 0) return -1;
    int fd = createFreshTemp(temp, allowed);
    if (fd < 0) return -1;
    if (hadOld) {
        // Keep the sharing set up for the file (group, mode) rather than the writer's umask.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not the owner and not privileged: the writer's ownership stands.
        }
        ::fchmod(fd, old.st_mode & 0777 & allowed);
    }
    return fd;
}

} // namespace

bool replaceFile(std::string_view path, std::string_view contents, FileAccess access,
                 LinkAtPath links) {
    std::string target = links == LinkAtPath::follow ? followLink(path) : std::string(path);
    std::string temp = replaceTempPath(target);
    const int fd = tempFor(target, temp, access);
    if (fd < 0) return false;
    return finishTemp(fd, writeAll(fd, contents.data(), contents.size()), temp, target);
}

void replaceFiles(std::span<FileReplacement> files, FileAccess access) {
    struct Written {
        FileReplacement* file;
        std::string target, temp;
    };
    std::vector<Written> written;
    for (FileReplacement& f : files) {
        f.replaced = false;
        Written w{&f, followLink(f.path), {}};
        w.temp = replaceTempPath(w.target);
        const int fd = tempFor(w.target, w.temp, access);
        if (fd < 0) continue;
        bool ok = writeAll(fd, f.contents.data(), f.contents.size());
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(w.temp.c_str());
            continue;
        }
        written.push_back(std::move(w));
    }
    if (written.empty()) return;
    // One flush for every temporary; where the system refuses it, one each. A file alone
    // is synced by itself, not the whole file system.
    const bool flush = gFlushBeforeRename.load(std::memory_order_relaxed);
    bool synced = false;
    struct stat fs {};
    if (flush && written.size() > 1) {
        const int folder =
            ::open(folderOf(written.front().target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            synced = ::fstat(folder, &fs) == 0 && ::syncfs(folder) == 0;
            ::close(folder);
        }
    }
    for (Written& w : written) {
        struct stat st {};
        const bool covered =
            !flush || (synced && ::stat(w.temp.c_str(), &st) == 0 && st.st_dev == fs.st_dev);
        bool ok = covered || syncPath(w.temp, O_RDONLY);
        if (ok) ok = ::rename(w.temp.c_str(), w.target.c_str()) == 0;
        if (!ok) ::unlink(w.temp.c_str());
        w.file->replaced = ok;
    }
}

std::string copyTempPath(std::string_view to) { return std::string(to) + ".kavcopy"; }

namespace {

bool copyThroughTemporary(std::string_view from, std::string_view to, size_t pieceBytes,
                          const CopyPieceDone& pieceDone, bool sync) {
    const std::string source(from);
    int in;
    do {
        in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    } while (in < 0 && errno == EINTR);
    if (in < 0) return false;
    struct stat st {};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return false;
    }
    const std::string target(to);
    const std::string temp = copyTempPath(target);
    int out = createFreshTemp(temp, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    const int64_t total = int64_t(st.st_size);
    int64_t copied = 0;
    bool ok = true;
    // Without anyone to tell, the kernel copies (no round trip through this process);
    // file systems that cannot do that fall back to the pieces below.
    while (!pieceDone) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0 && copied > 0) {
            ::close(in);
            return finishTemp(out, true, temp, target, sync);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 && total == 0) {
            ::close(in);
            return finishTemp(out, true, temp, target, sync);
        }
        // Nothing copied yet: read and write instead.
        if (copied == 0) break;
        ::close(in);
        return finishTemp(out, false, temp, target, sync);
    }
    std::vector<char> piece(std::max<size_t>(pieceBytes, 1));
    for (;;) {
        const ssize_t n = readFull(in, piece.data(), piece.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, piece.data(), size_t(n))) {
            ok = false;
            break;
        }
        copied += n;
        if (pieceDone && !pieceDone(copied, total)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    return finishTemp(out, ok, temp, target, sync);
}

} // namespace

bool copyFileThroughTemporary(std::string_view from, std::string_view to, size_t pieceBytes,
                              const CopyPieceDone& pieceDone) {
    return copyThroughTemporary(from, to, pieceBytes, pieceDone, true);
}

bool copyFileDeferred(std::string_view from, std::string_view to) {
    return copyThroughTemporary(from, to, kCopyPieceBytes, {}, false);
}

void setFlushBeforeRename(bool on) {
    gFlushBeforeRename.store(on, std::memory_order_relaxed);
}

bool syncFileSystemOf(std::string_view path) {
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFileAndFolder(std::string_view path) {
    std::string target = followLink(path);
    bool ok = syncPath(target, O_RDONLY);
    return syncPath(folderOf(target), O_RDONLY | O_DIRECTORY) && ok;
}

} // namespace kav::platform
