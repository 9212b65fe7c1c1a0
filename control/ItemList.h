#pragma once
// The rows of a library window's list, without a window: filled from the folder's records,
// each placed by its order (a record without one gets the last row's + 1, or 100 in an
// empty list, written to it), sorted by a column on request, moved up and down, and
// numbered 0, 1, 2 ... in list order when the window closes, which makes the list order
// the rotation order. Rows are read through the record getters; a row is read again after
// every change of its record.
#include "control/ItemColumns.h"
#include "control/LibraryKind.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

class ItemList {
public:
    static constexpr int kFirstOrder = 100;

    ItemList(LibraryKind kind, std::string folder);

    LibraryKind kind() const { return kind_; }
    const std::string& folder() const { return folder_; }
    const std::vector<ItemRow>& rows() const { return rows_; }
    int size() const { return int(rows_.size()); }
    const ItemRow& row(int i) const { return rows_[size_t(i)]; }
    // The row of a record (exact path), if listed.
    std::optional<int> find(std::string_view record) const;

    // Every record of the folder, in scan order, through addRecord.
    void fill();
    // The folder again, after a change on disk: a row whose record and audio files kept
    // their times and sizes is kept as it was read, the others are read again. Rows are
    // placed by their orders as fill() places them.
    void reload();
    // Places the record's row by its order (after the rows of equal or smaller order,
    // compared unsigned); returns its index.
    int addRecord(std::string_view record);
    // Reads the row's record again, in place.
    void refreshRow(int i);
    void removeRow(int i);
    // Renames the row's record path (after a rename) and reads it again.
    void replaceRecord(int i, std::string_view record);

    // Sorts by column `column`; the same column again reverses the direction.
    void sortBy(int column);
    int sortColumn() const { return sortColumn_; }
    bool descending() const { return descending_; }

    // Moves the selected rows (ascending) one place; returns the selection after the move.
    // A move stops at the first pair whose orders are not both set.
    std::vector<int> moveUp(std::span<const int> selected);
    std::vector<int> moveDown(std::span<const int> selected);

    // Writes order = the order of the row before + 1 from row `from` on (0 at the top).
    void renumberFrom(int from);
    // Writes order = 0, 1, 2 ... in list order.
    void renumberAll();

private:
    void swapRows(int a, int b);
    // Places the row by its order; `fresh`: just read (its files' stamp is taken).
    int placeRow(ItemRow row, bool fresh);

    LibraryKind kind_;
    std::string folder_;
    std::vector<ItemRow> rows_;
    int sortColumn_ = -1;
    bool descending_ = false;
    bool byOrder_ = true; // the rows stand in ascending order (compared unsigned)
};

} // namespace kav
