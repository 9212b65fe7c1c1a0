/*
 * Keeps the rows of one library folder in memory and writes their order numbers back to the
 * records. Rows enter through placeRow, which gives a missing order and finds the place by it.
 * `byOrder_` says whether the rows still ascend by order: filling, reloading and renumberAll set
 * it, sorting and moving clear it, and placeRow picks its search by it. File stamps let reload
 * keep rows whose files have not changed.
 */
#include "control/ItemList.h"

#include "core/LibraryScan.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <unordered_map>

namespace kav {
namespace {

// What a column sorts by: numbers for the numeric columns, text (without regard to case)
// for the others.
struct SortKey {
    int64_t number = 0;
    std::string_view text;
};

// `column` must be a valid cell index; sortBy checks that before calling. The text is a view into
// the row's cell and lives only as long as that cell.
SortKey sortKey(const ItemRow& row, int column) {
    SortKey k;
    k.text = row.cells[size_t(column)];
    switch (column) {
    case kColumnDuration:
        k.number = row.lengthMs;
        break;
    case kColumnRotation:
    case kColumnCueIn:
    case kColumnCueOut: {
        // The texts are "%d%%" and h:mm:ss.t; their digits compare as numbers.
        int64_t n = 0;
        bool negative = false;
        for (char c : k.text) {
            // The fields after the first have a fixed width, so joined digits keep the order:
            // "0:59:59.9" gives 59599 and "1:00:00.0" gives 100000.
            if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
            if (c == '-') negative = true;
        }
        k.number = negative ? -n : n;
        break;
    }
    default:
        break;
    }
    return k;
}

// The time and size of a file folded into one number; 0 for a missing file.
uint64_t fileStamp(const std::string& path) {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return 0;
    const uint64_t size = std::filesystem::file_size(path, ec);
    const auto ns = uint64_t(time.time_since_epoch().count());
    return ns * 1000003u ^ (ec ? 0 : size);
}

uint64_t rowStamp(const ItemRow& row) {
    // The factor makes the two files count differently. With both files missing the result is 0,
    // which reload treats as no stamp and reads the row again.
    return fileStamp(row.record) * 31u + fileStamp(row.audio);
}

bool numericColumn(int column) {
    // Relies on the duration, rotation and cue columns being neighbours in ItemColumnIndex.
    return column >= kColumnDuration && column <= kColumnCueOut;
}

} // namespace

ItemList::ItemList(LibraryKind kind, std::string folder)
    : kind_(kind), folder_(std::move(folder)) {}

std::optional<int> ItemList::find(std::string_view record) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].record == record) return int(i);
    return std::nullopt;
}

void ItemList::fill() {
    rows_.clear();
    byOrder_ = true;
    for (const std::string& record : LibraryScan(folder_)) addRecord(record);
}

int ItemList::addRecord(std::string_view record) {
    return placeRow(readItemRow(kind_, record), true);
}

// Rows wait in a map by record path while the folder is scanned again. A record that has gone is
// not looked up, so its row vanishes with the map.
void ItemList::reload() {
    std::unordered_map<std::string, ItemRow> known;
    for (ItemRow& r : rows_) {
        // Copied first, so the key does not depend on a row that is being moved from.
        const std::string key = r.record;
        known.emplace(key, std::move(r));
    }
    rows_.clear();
    byOrder_ = true;
    for (const std::string& record : LibraryScan(folder_)) {
        auto it = known.find(record);
        // Compares the files as they are now with the stamp taken when the row was read. A match
        // reuses the cells without opening the record.
        if (it != known.end() && it->second.stamp != 0 && rowStamp(it->second) == it->second.stamp)
            placeRow(std::move(it->second), false);
        else
            addRecord(record);
    }
}

int ItemList::placeRow(ItemRow row, bool fresh) {
    if (row.order == -1) {
        // A record without an order goes one past the last row, or gets kFirstOrder in an empty
        // list.
        row.order = rows_.empty() ? kFirstOrder : rows_.back().order + 1;
        setItemOrder(kind_, row.record, row.order);
        // Writing the order has just changed the record file, so an earlier stamp would no longer
        // match it.
        fresh = true;
    }
    if (fresh) row.stamp = rowStamp(row);
    // Compared as unsigned, so negative orders come after the others: -2 counts as 4294967294.
    const auto o = uint32_t(row.order);
    // Only a strictly greater order stops the search, so a new row goes after its equals: order 1
    // among 0, 1, 1, 5 lands at index 3. Halving needs rows that ascend by this same unsigned
    // comparison.
    auto greater = [o](const ItemRow& r) { return uint32_t(r.order) > o; };
    // Rows in order (not re-sorted by a column) find the place by halving, which is the
    // same first greater row; after a column sort it is looked for from the top.
    const auto at = byOrder_ ? std::partition_point(rows_.begin(), rows_.end(),
                                                    [&](const ItemRow& r) { return !greater(r); })
                             : std::find_if(rows_.begin(), rows_.end(), greater);
    const auto placed = rows_.insert(at, std::move(row));
    return int(placed - rows_.begin());
}

void ItemList::refreshRow(int i) {
    if (i < 0 || i >= size()) return;
    // The row is read anew but stays at its index, even if the record's order has changed.
    rows_[size_t(i)] = readItemRow(kind_, rows_[size_t(i)].record);
    rows_[size_t(i)].stamp = rowStamp(rows_[size_t(i)]);
}

void ItemList::removeRow(int i) {
    if (i >= 0 && i < size()) rows_.erase(rows_.begin() + i);
}

void ItemList::replaceRecord(int i, std::string_view record) {
    if (i < 0 || i >= size()) return;
    rows_[size_t(i)].record.assign(record);
    refreshRow(i);
}

void ItemList::sortBy(int column) {
    if (rows_.empty() && column < 0) return;
    // Choosing the same column again reverses the direction; another column starts ascending.
    if (column == sortColumn_)
        descending_ = !descending_;
    else
        descending_ = false;
    sortColumn_ = column;
    byOrder_ = false;
    const bool numeric = numericColumn(column);
    const bool down = descending_;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const ItemRow& a, const ItemRow& b) {
        // A column without cells makes the rows equal, and the stable sort then leaves them as
        // they stand. A negative column turns into a huge size_t and ends here too.
        if (size_t(column) >= a.cells.size() || size_t(column) >= b.cells.size()) return false;
        const SortKey x = sortKey(a, column), y = sortKey(b, column);
        int c = numeric ? (x.number < y.number   ? -1
                           : x.number > y.number ? 1
                                                 : 0)
                        : ::strcasecmp(std::string(x.text).c_str(), std::string(y.text).c_str());
        // Descending tests c > 0 rather than negating the ascending test, because equal rows must
        // compare false both ways for the sort to be valid.
        return down ? c > 0 : c < 0;
    });
}

void ItemList::swapRows(int a, int b) {
    std::swap(rows_[size_t(a)], rows_[size_t(b)]);
}

// Expects ascending indexes and returns where the rows ended up. With A0 B1 C2 and {1, 2}
// selected, B changes places with A, then C with A, which leaves B0 C1 A2 and returns {0, 1}.
std::vector<int> ItemList::moveUp(std::span<const int> selected) {
    // Orders far apart do not stay ascending when two rows swap theirs.
    byOrder_ = false;
    std::vector<int> out(selected.begin(), selected.end());
    // If the first selected row is already at the top, the whole selection stays, so the block
    // keeps its shape.
    if (out.empty() || out.front() <= 0) return out;
    for (int& i : out) {
        ItemRow& here = rows_[size_t(i)];
        ItemRow& above = rows_[size_t(i - 1)];
        if (here.order == -1 || above.order == -1) break;
        setItemOrder(kind_, here.record, here.order - 1);
        setItemOrder(kind_, above.record, above.order + 1);
        // Done before the swap: both references name places in the vector, not rows, and would
        // mean the other row afterwards.
        here.order -= 1;
        above.order += 1;
        swapRows(i, i - 1);
        i -= 1;
    }
    return out;
}

std::vector<int> ItemList::moveDown(std::span<const int> selected) {
    byOrder_ = false;
    std::vector<int> out(selected.begin(), selected.end());
    if (out.empty() || out.back() >= size() - 1) return out;
    // Goes from the bottom up, so that each row changes places with an unselected one below it.
    // From the top down, neighbouring selected rows would swap with each other.
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        int& i = *it;
        ItemRow& here = rows_[size_t(i)];
        ItemRow& below = rows_[size_t(i + 1)];
        if (here.order == -1 || below.order == -1) break;
        setItemOrder(kind_, here.record, here.order + 1);
        setItemOrder(kind_, below.record, below.order - 1);
        here.order += 1;
        below.order -= 1;
        swapRows(i, i + 1);
        i += 1;
    }
    return out;
}

void ItemList::renumberFrom(int from) {
    for (int i = std::max(0, from); i < size(); ++i) {
        // Continues from the row before, so orders 0, 1, 5, 6 renumbered from 2 become 0, 1, 2, 3.
        // Rows that already fit are not written.
        const int order = i == 0 ? 0 : rows_[size_t(i - 1)].order + 1;
        if (rows_[size_t(i)].order == order) continue;
        rows_[size_t(i)].order = order;
        setItemOrder(kind_, rows_[size_t(i)].record, order);
    }
}

void ItemList::renumberAll() {
    // The order now on screen, even one made by a column sort, becomes the stored one. Orders then
    // equal the indexes, so placeRow may halve again.
    byOrder_ = true;
    for (int i = 0; i < size(); ++i) {
        rows_[size_t(i)].order = i;
        setItemOrder(kind_, rows_[size_t(i)].record, i);
    }
}

} // namespace kav
