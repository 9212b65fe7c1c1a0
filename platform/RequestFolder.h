#pragma once
// A folder that other programs drop request files into, reached through one handle so
// that every name is looked up in that folder and nowhere else. Names are taken atomically
// (by rename: of several takers exactly one succeeds), files are read without following
// links, and the players watching the folder know whether they are the only one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

class RequestFolder {
public:
    // What a name stands for, to tell a file from a later one of the same name.
    struct FileId {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t changedNs = 0; // last modification
        friend bool operator==(const FileId&, const FileId&) = default;
    };
    enum class ReadStatus { ok, missing, link, notAFile, wrongSize, failed };

    RequestFolder() = default;
    ~RequestFolder();
    RequestFolder(RequestFolder&& other) noexcept;
    RequestFolder& operator=(RequestFolder&& other) noexcept;
    RequestFolder(const RequestFolder&) = delete;
    RequestFolder& operator=(const RequestFolder&) = delete;

    // Opens the folder (a link to a folder is followed); check isOpen().
    static RequestFolder open(std::string_view path);
    bool isOpen() const { return fd_ >= 0; }

    // The names in the folder, in the order the file system lists them.
    std::vector<std::string> names() const;
    // The name's own identity (a link is not followed); nothing when it does not exist.
    std::optional<FileId> identity(std::string_view name) const;
    // A regular file, not a link to one.
    bool isPlainFile(std::string_view name) const;
    // Renames `name` to `as`, a name of this taker's own: false when `name` is gone
    // (another taker was first).
    bool take(std::string_view name, std::string_view as);
    // Renames `as` back to `name`, unless a new file of that name has come meanwhile.
    bool putBack(std::string_view as, std::string_view name);
    // Reads a regular file of exactly out.size() bytes, not through a link and without
    // blocking on a FIFO.
    ReadStatus readExact(std::string_view name, std::span<std::byte> out) const;
    bool remove(std::string_view name);

    // Joins the players watching the folder; true when no other one is there (the one
    // alone may clear what earlier runs left). Held until leave() or the end of the object.
    bool join();
    // Leaves; true when this was the last player watching.
    bool leave();

private:
    void close();

    int fd_ = -1;
    int presence_ = -1;
};

} // namespace kav::platform
