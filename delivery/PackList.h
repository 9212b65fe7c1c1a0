#pragma once
// The items chosen for a packed KAV file, in the order they were added, and what they
// weigh on a CD.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

struct PackEntry {
    std::string name; // the record's file name without ".raf"
    bool music = true;
    bool operator==(const PackEntry&) const = default;
};

class PackList {
public:
    // Appends the names of one library that are not in the list yet; the count added.
    size_t add(const std::vector<std::string>& names, bool music);
    // Removes the entries at `rows` (any order).
    void remove(std::vector<size_t> rows);
    const std::vector<PackEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<PackEntry> entries_;
};

// What one file of an item counts: (bytes + 798) / 1024 kilobytes; 0 when it is missing.
int64_t packFileKilobytes(std::string_view path);
// The record, its script and its audio file (by audiotype).
int64_t packItemKilobytes(std::string_view record);

struct PackSize {
    int64_t kilobytes = 0;
    std::string megabytes;  // "%dMB"
    std::string cdPercent;  // "%d%%" of a 700 MB CD
};
PackSize packSize(const PackList& list, std::string_view musicFolder,
                  std::string_view announcementsFolder);

} // namespace kav
