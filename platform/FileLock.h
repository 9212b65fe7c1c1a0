#pragma once
// Serialises writers of a file across threads and processes. The lock is an flock on the
// file's folder (no lock files are left beside the data) together with an in-process mutex
// chosen by the file's path, so two threads of one process wait on the mutex instead of
// both blocking in the kernel. Readers take no lock: files are replaced whole by rename,
// so a reader always sees a complete old or new file.
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kav::platform {

class FileWriteLock {
public:
    // Blocks until this process and every other writer using the same lock are kept out
    // of `filePath`. Check locked(): it fails when the folder cannot be opened.
    explicit FileWriteLock(std::string_view filePath);
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    bool locked() const { return folderFd_ >= 0; }

private:
    std::unique_lock<std::mutex> inProcess_;
    int folderFd_ = -1;
};

// The write locks of many files at once (taken in one fixed order, so two such holders
// never wait for each other), for writers of many records together.
class FileWriteLocks {
public:
    explicit FileWriteLocks(std::span<const std::string> filePaths);
    ~FileWriteLocks();
    FileWriteLocks(const FileWriteLocks&) = delete;
    FileWriteLocks& operator=(const FileWriteLocks&) = delete;

    // Whether the lock for this path was taken (its folder could be opened).
    bool locked(std::string_view filePath) const;

private:
    std::vector<std::unique_lock<std::mutex>> inProcess_;
    std::vector<std::pair<std::string, int>> folders_; // folder, its locked fd or -1
};

// The folder part of a path ("." when there is none).
std::string folderOf(std::string_view filePath);

} // namespace kav::platform
