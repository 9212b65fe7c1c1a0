#include "platform/AtomicFile.h"

#include "platform/FileLock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool syncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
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

bool replaceFile(std::string_view path, std::string_view contents, FileAccess access) {
    const mode_t allowed = access == FileAccess::groupOnly ? 0660 : 0666;
    std::string target = followLink(path);
    std::string temp = replaceTempPath(target);
    struct stat old {};
    bool hadOld = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A file this process may not write stays as it is, as it would without the rename.
    if (hadOld && ::access(target.c_str(), W_OK) != 0) return false;
    // The folder may be shared with other users: never write through a name someone else
    // left there (a link would redirect the write), so the old temporary goes first and the
    // new one must be created afresh.
    ::unlink(temp.c_str());
    int fd;
    do {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, allowed);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    if (hadOld) {
        // Keep the sharing set up for the file (group, mode) rather than the writer's umask.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not the owner and not privileged: the writer's ownership stands.
        }
        ::fchmod(fd, old.st_mode & 0777 & allowed);
    }
    bool ok = true;
    for (size_t done = 0; ok && done < contents.size();) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool syncFileAndFolder(std::string_view path) {
    std::string target = followLink(path);
    bool ok = syncPath(target, O_RDONLY);
    return syncPath(folderOf(target), O_RDONLY | O_DIRECTORY) && ok;
}

} // namespace kav::platform
