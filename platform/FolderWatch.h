#pragma once
// Change notifications for folders (inotify), and a wake-up that any thread may send, so
// that one thread can sleep without a time-out until a file arrives or it is told to look.
// Only the folders themselves are watched, not their subfolders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

class FolderWatch {
public:
    // What happened to a name in a watched folder (bits).
    enum Change : uint32_t {
        kWritten = 1u << 0,  // a file open for writing was closed
        kMovedIn = 1u << 1,  // a file was renamed into the folder (or within it)
        kMovedOut = 1u << 2, // a file was renamed away
        kDeleted = 1u << 3,
        kCreated = 1u << 6, // a name appeared (a new file, a link, a folder)
        // Not asked for, always reported: changes were dropped (look at everything again),
        // and the folder itself is gone (its watch has ended).
        kLost = 1u << 4,
        kFolderGone = 1u << 5,
    };
    struct Event {
        int folder = -1;   // what watch() returned; -1 for kLost
        uint32_t what = 0; // Change bits
        std::string name;  // the file name in the folder; empty for kLost and kFolderGone
    };

    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // False when the system gave no notification or wake-up handle.
    bool ok() const { return notify_ >= 0 && wake_ >= 0; }
    // Starts watching a folder (links to it followed) for the Change bits in `changes`;
    // its number, or -1 (errno-style reason in lastError()).
    int watch(std::string_view folder, uint32_t changes);
    int lastError() const { return error_; }

    // Sleeps until a change, a wake() or `timeoutMs` (-1: no time-out), then appends what
    // has happened to `out` without waiting further. True when woken by wake() (the
    // wake-ups sent so far are taken). On an error of the handle it returns at once.
    bool wait(int64_t timeoutMs, std::vector<Event>& out);
    // From any thread: the current or next wait() returns.
    void wake();

private:
    void readEvents(std::vector<Event>& out);

    int notify_ = -1;
    int wake_ = -1;
    int error_ = 0;
};

} // namespace kav::platform
