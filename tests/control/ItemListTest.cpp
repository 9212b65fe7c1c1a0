// The library list's order, sorting, moves and numbering.
#include "control/ItemList.h"
#include "tests/control/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kav {
namespace {

using test::ControllerFixture;

std::vector<std::string> names(const ItemList& list) {
    std::vector<std::string> out;
    for (const ItemRow& r : list.rows()) out.push_back(r.cells[0]);
    return out;
}

class ItemListTest : public ::testing::Test {
protected:
    ItemListTest() { installAudioServices(); }
    std::string ann(const std::string& name, int order, double seconds = 1.0) {
        const std::string r = f.announcement(name, seconds);
        // An order of -2 means that no order key is written; other negative values, such as -5,
        // are written as given.
        if (order != -2) setAnnOrder(r, order);
        return r;
    }
    ControllerFixture f;
};

TEST_F(ItemListTest, RecordsWithoutOrderGetOneAfterTheLastAndClosingNumbersThemInListOrder) {
    ItemList list(LibraryKind::announcements, f.folder(false));
    const std::string a = ann("A", -2);
    list.addRecord(a);
    // An empty list starts at 100, and the next record without an order gets the last row's plus
    // one, 101.
    EXPECT_EQ(annOrder(a), 100);
    const std::string b = ann("B", -2);
    list.addRecord(b);
    EXPECT_EQ(annOrder(b), 101);
    const std::string c = ann("C", 5);
    // The result is the row where the record landed: 5 is below 100, so it goes first.
    EXPECT_EQ(list.addRecord(c), 0);
    EXPECT_EQ(names(list), (std::vector<std::string>{"C", "A", "B"}));
    // Replaces the orders by row numbers: 5, 100, 101 become 0, 1, 2.
    list.renumberAll();
    EXPECT_EQ(annOrder(c), 0);
    EXPECT_EQ(annOrder(a), 1);
    EXPECT_EQ(annOrder(b), 2);
}

TEST_F(ItemListTest, EqualOrdersKeepTheirArrivalAndNegativeOrdersSortLastAsUnsigned) {
    ItemList list(LibraryKind::announcements, f.folder(false));
    list.addRecord(ann("First", 3));
    list.addRecord(ann("Second", 3));
    // Compared as unsigned, -5 is a very large number and lands behind 3.
    list.addRecord(ann("Big", -5));
    list.addRecord(ann("Zero", 0));
    EXPECT_EQ(names(list), (std::vector<std::string>{"Zero", "First", "Second", "Big"}));
}

TEST_F(ItemListTest, AfterAColumnSortARecordGoesBeforeTheFirstRowWithAGreaterOrder) {
    ItemList list(LibraryKind::announcements, f.folder(false));
    ann("B", 0);
    ann("A", 1);
    ann("C", 2);
    list.fill();
    list.sortBy(kColumnName);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C"}));
    // Sorted by name, the rows have the orders 1, 0, 2. D has 1, and the first greater order is
    // C's 2, so D goes in at row 2.
    EXPECT_EQ(list.addRecord(ann("D", 1)), 2);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "D", "C"}));
}

TEST_F(ItemListTest, SortingByAColumnAndAgainReversesAndClosingMakesItTheOrder) {
    ItemList list(LibraryKind::announcements, f.folder(false));
    const std::string l = ann("Long", 0, 12.0);
    const std::string s = ann("short", 1, 2.0);
    const std::string m = ann("Mid", 2, 9.0);
    list.fill();
    // Durations ascend, 2, 9 and 12 s, and the same column again reverses them. Another column
    // starts ascending, although the last sort was descending.
    list.sortBy(kColumnDuration);
    EXPECT_EQ(names(list), (std::vector<std::string>{"short", "Mid", "Long"}));
    list.sortBy(kColumnDuration);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Long", "Mid", "short"}));
    list.sortBy(kColumnName);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Long", "Mid", "short"}));
    list.sortBy(kColumnName);
    EXPECT_EQ(names(list), (std::vector<std::string>{"short", "Mid", "Long"}));
    // Until here the sorting was a matter of the list; now the shown order goes into the records.
    list.renumberAll();
    EXPECT_EQ(annOrder(s), 0);
    EXPECT_EQ(annOrder(m), 1);
    EXPECT_EQ(annOrder(l), 2);
}

TEST_F(ItemListTest, MovesSwapOrdersWithTheNeighbourAndStopAtAnUnsetOrder) {
    ItemList list(LibraryKind::announcements, f.folder(false));
    const std::string a = ann("A", 0), b = ann("B", 1), c = ann("C", 2), d = ann("D", 3);
    list.fill();
    const std::vector<int> sel = {1, 2};
    // Rows move from the top down: B passes A, then C passes A. Both moves swap orders, so A ends
    // with 2, and the result holds the new rows of the selection.
    EXPECT_EQ(list.moveUp(sel), (std::vector<int>{0, 1}));
    EXPECT_EQ(names(list), (std::vector<std::string>{"B", "C", "A", "D"}));
    EXPECT_EQ(annOrder(b), 0);
    EXPECT_EQ(annOrder(c), 1);
    EXPECT_EQ(annOrder(a), 2);
    // At the top nothing moves.
    const std::vector<int> top = {0};
    EXPECT_EQ(list.moveUp(top), top);
    const std::vector<int> last = {2};
    EXPECT_EQ(list.moveDown(last), (std::vector<int>{3}));
    EXPECT_EQ(names(list), (std::vector<std::string>{"B", "C", "D", "A"}));
    const std::vector<int> bottom = {3};
    EXPECT_EQ(list.moveDown(bottom), bottom);

    // The row above has lost its order: the move stops with nothing changed.
    iniDeleteKey(c, "ann", "order");
    // The list holds its own copy of the row, so it must be told that the record changed.
    list.refreshRow(1);
    // The whole text of the record is compared, so that half a swap, one order written and the
    // other not, would be noticed.
    const std::string before = test::recordText(d);
    const std::vector<int> third = {2};
    EXPECT_EQ(list.moveUp(third), third);
    EXPECT_EQ(test::recordText(d), before);
    EXPECT_EQ(names(list), (std::vector<std::string>{"B", "C", "D", "A"}));
}

TEST_F(ItemListTest, AReloadReadsChangedAndNewRecordsAndDropsDeletedOnes) {
    ItemList list(LibraryKind::announcements, f.folder(false));
    const std::string a = ann("A", 0), b = ann("B", 1), c = ann("C", 2);
    list.fill();
    setItemRotationRate(b, 35);
    std::filesystem::remove(c);
    const std::string d = ann("D", -2);
    // A row left alone is not read again: its cell is changed here and stays so.
    const_cast<ItemRow&>(list.row(0)).cells[kColumnRotation] = "kept";
    // C's file is gone, so B is the last row when D is numbered.
    list.reload();
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(list.row(0).cells[kColumnRotation], "kept");
    EXPECT_EQ(list.row(1).cells[kColumnRotation], "35%");
    EXPECT_EQ(annOrder(d), 2); // the last row's + 1
}

TEST_F(ItemListTest, MusicUsesItsOwnOrderKey) {
    ItemList list(LibraryKind::music, f.folder(true));
    const std::string t = f.music("Track", 1.0);
    list.fill();
    EXPECT_EQ(musicOrder(t), 100);
    // The announcement order reads -1 when its key was never written.
    EXPECT_EQ(annOrder(t), -1);
}

} // namespace
} // namespace kav
