#pragma once
// The records of one library folder kept in memory between scheduling passes, listed in the
// order the file system gives (as LibraryScan lists them), so that a pass reads only what
// changed. The folder's change notifications name the records to read again and tell when
// the listing changed; where there are none (the system gives no watch, or it lost some
// changes) file times, sizes and inodes say which records changed. Records that are links
// to files elsewhere are always checked by their file times. Where the file system may move
// a rewritten record in its listing, the listing is read again after such a write. Used by
// one thread.
#include "core/ItemRecord.h"
#include "platform/FileStamp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kav {
namespace platform {
class FolderWatch;
}

class RecordCache {
public:
    // `watch` false: no change notifications, file times only.
    explicit RecordCache(std::string folder, bool watch = true);
    ~RecordCache();
    RecordCache(const RecordCache&) = delete;
    RecordCache& operator=(const RecordCache&) = delete;

    // Takes in the changes since the last refresh; a pass starts with it.
    void refresh();
    size_t size() const { return entries_.size(); }
    // The full path of record i of the listing.
    const std::string& path(size_t i) const { return entries_[i].path; }
    // Its values, read from the file when not known or changed since.
    const ItemValues& values(size_t i);

    // Record files read since construction.
    uint64_t reads() const { return reads_; }
    bool watching() const { return watching_; }

private:
    struct Entry {
        std::string path;
        bool known = false;
        bool byStamp = false; // a link: its changes are not seen in this folder
        platform::FileStamp stamp;
        ItemValues values;
    };
    void startWatch();
    void relist(bool forget);

    std::string folder_;
    std::unique_ptr<platform::FolderWatch> watch_;
    bool wantWatch_;
    bool watching_ = false;
    bool replaceKeepsOrder_ = false;
    bool listed_ = false;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> byName_; // file name to listing index
    uint64_t reads_ = 0;
};

} // namespace kav
