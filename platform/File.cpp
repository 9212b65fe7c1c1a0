/*
 * Wraps a file descriptor that one File owns at a time, and keeps the errno of failed opens, reads
 * and writes in error_. Transfers loop until everything is moved, the file ends or an error comes,
 * and go on after an interrupting signal. Files opened as shared hold a shared flock for as long
 * as the descriptor lives, which is what fileInUse() detects.
 */
#include "platform/File.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kav::platform {

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_), error_(other.error_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        error_ = other.error_;
        // Without this the source's destructor would close the descriptor now held here.
        other.fd_ = -1;
    }
    return *this;
}

File File::open(std::string_view path, Mode mode, Share share, Links links) {
    File f;
    int flags = O_CLOEXEC;
    // Only the last part of the path is covered; links among its folders are still followed.
    if (links == Links::refuse) flags |= O_NOFOLLOW;
    switch (mode) {
    case Mode::read: flags |= O_RDONLY; break;
    case Mode::readWrite: flags |= O_RDWR | O_CREAT; break;
    case Mode::createWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    }
    std::string p(path);
    do {
        f.fd_ = ::open(p.c_str(), flags, 0666);
    } while (f.fd_ < 0 && errno == EINTR);
    if (f.fd_ < 0) {
        f.error_ = errno;
        return f;
    }
    struct stat st {};
    // Opening a folder for reading succeeds on Linux, so it is turned away here with the error a
    // write would give.
    if (::fstat(f.fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        f.close();
        f.error_ = EISDIR;
        return f;
    }
    if (share == Share::shared) {
        int rc;
        do {
            // Waits while another descriptor holds the exclusive lock.
            rc = ::flock(f.fd_, LOCK_SH);
        } while (rc < 0 && errno == EINTR);
    }
    return f;
}

File File::createTemporary(std::string_view folder, std::string_view prefix, std::string& path) {
    File f;
    std::string name(folder);
    if (!name.empty() && name.back() != '/') name += '/';
    name.append(prefix).append("XXXXXX");
    // mkostemp writes the chosen name over the six X in place, so the name is passed on only
    // afterwards; a failure leaves path empty.
    f.fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (f.fd_ < 0) {
        f.error_ = errno;
        path.clear();
        return f;
    }
    path = std::move(name);
    return f;
}

namespace {

// Reads until `out` is full or the end; what was read before an error still counts.
// `readSome(at, count, done)` reads at most `count` bytes into `at`, `done` bytes in.
template <typename ReadSome>
int64_t readFully(std::span<std::byte> out, int& error, ReadSome readSome) {
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = readSome(out.data() + done, out.size() - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            // If 100 bytes arrived before the error, 100 is returned and error is set; -1 means
            // nothing was read.
            return done ? int64_t(done) : -1;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    return int64_t(done);
}

} // namespace

int64_t File::read(std::span<std::byte> out) {
    return readFully(out, error_, [this](std::byte* at, size_t count, size_t) {
        return ::read(fd_, at, count);
    });
}

int64_t File::readAt(int64_t offset, std::span<std::byte> out) {
    return readFully(out, error_, [&](std::byte* at, size_t count, size_t done) {
        // pread leaves the file position alone, so read() and tell() are not disturbed; after a
        // short read of 10 bytes the next one starts at offset + 10.
        return ::pread(fd_, at, count, off_t(offset + int64_t(done)));
    });
}

bool File::write(std::span<const std::byte> in) {
    size_t done = 0;
    while (done < in.size()) {
        ssize_t n = ::write(fd_, in.data() + done, in.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        // A short write is carried on from where it stopped; after a failure the part already
        // written stays in the file.
        done += size_t(n);
    }
    return true;
}

bool File::seek(int64_t offset) { return ::lseek(fd_, off_t(offset), SEEK_SET) >= 0; }

int64_t File::tell() const { return fd_ < 0 ? -1 : int64_t(::lseek(fd_, 0, SEEK_CUR)); }

int64_t File::size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return int64_t(st.st_size);
}

bool File::truncate(int64_t size) { return ::ftruncate(fd_, off_t(size)) == 0; }

bool File::sync() { return ::fsync(fd_) == 0; }

void File::close() {
    if (fd_ >= 0) {
        ::close(fd_); // also drops the flock
        fd_ = -1;
    }
}

bool fileInUse(std::string_view path) {
    std::string p(path);
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // An exclusive lock conflicts with any shared one, even from this process, since each open has
    // its own. If it is granted, closing the descriptor gives it back; a file that cannot be
    // opened counts as not in use.
    bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return inUse;
}

} // namespace kav::platform
