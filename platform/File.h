#pragma once
// A file descriptor with RAII, and the sharing rule of the library: a reader that opens
// audio to play it holds a shared flock for as long as the file is open, and a file is
// "in use" when an exclusive non-blocking lock on it fails. flock locks belong to the open
// file, so this detects holders in this process as well as in others.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kav::platform {

class File {
public:
    enum class Mode {
        read,        // read only
        readWrite,   // read and write, created when missing, not emptied
        createWrite, // write only, created or emptied
    };
    enum class Share {
        none,   // no lock
        shared, // shared flock, held while open (audio being played)
    };
    enum class Links {
        follow, // a symbolic link opens what it points to
        refuse, // a symbolic link does not open (ELOOP): files others put in a folder
    };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens the file; check isOpen(). errno-style reason in lastError().
    static File open(std::string_view path, Mode mode, Share share = Share::none,
                     Links links = Links::follow);

    // A new file "<folder>/<prefix>XXXXXX" of a unique name, made by mkstemp (mode 0600, so
    // never through a name someone else left there), open for reading and writing. Its
    // name goes to `path` ("" when it could not be made).
    static File createTemporary(std::string_view folder, std::string_view prefix,
                                std::string& path);

    bool isOpen() const { return fd_ >= 0; }
    int lastError() const { return error_; }
    int fd() const { return fd_; }

    // Reads up to out.size() bytes at the current offset, retrying short reads until the
    // end of the file; returns the byte count (0 at the end, -1 on error).
    int64_t read(std::span<std::byte> out);
    // Reads at an absolute offset without moving the current offset.
    int64_t readAt(int64_t offset, std::span<std::byte> out);
    // Writes everything or fails.
    bool write(std::span<const std::byte> in);
    bool seek(int64_t offset);
    int64_t tell() const;
    int64_t size() const;
    bool truncate(int64_t size);
    bool sync();
    void close();

private:
    int fd_ = -1;
    int error_ = 0;
};

// True when a holder keeps the file open with a shared (or exclusive) lock. A missing
// file, or any other failure, is not "in use".
bool fileInUse(std::string_view path);

} // namespace kav::platform
