/*
 * Edits a list of read and write entries kept as text rows of a grid, and checks the cells and the
 * entry count afterwards. Row 0 is the header and entries start at row 1. The grid begins with
 * four blank rows and can hold more rows than there are entries, so the two counts are checked
 * apart. Add and Insert share a limit of 30 entries and report a refusal in their result, while
 * Remove returns the row to select next.
 */
#include "RefreshList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vindle {
namespace {

// The data "FF" is given on purpose although a read entry does not keep it: the rows expected
// after an Add have an empty data cell.
RefreshEntry ReadEntry(const std::string& address) {
    return {true, "8032 XDATA", address, "FF"};
}
const RefreshEntry kNewWrite{false, "RISC  Reg", "N", "5A"};

using Cells = std::array<const char*, kRefreshColumns>;
constexpr Cells kBlankRow = {"", "", "", "", ""};

// A list of `entries` read entries A1, A2, ... added to a new grid.
RefreshList ListOf(int entries) {
    RefreshList list;
    for (int i = 1; i <= entries; ++i) {
        EXPECT_EQ(list.Add(ReadEntry("A" + std::to_string(i))), RefreshEdit::Done);
    }
    return list;
}

void ExpectRows(const RefreshList& list, const std::vector<Cells>& rows) {
    // A wrong row count ends this function here, before the loops ask for cells the grid may not
    // have.
    ASSERT_EQ(list.RowCount(), static_cast<int>(rows.size()) + 1);
    for (int c = 0; c < kRefreshColumns; ++c) {
        EXPECT_EQ(list.Cell(0, c), kRefreshHeader[static_cast<std::size_t>(c)]);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < kRefreshColumns; ++c) {
            EXPECT_EQ(list.Cell(static_cast<int>(r) + 1, c), rows[r][static_cast<std::size_t>(c)])
                << "row " << r + 1 << " column " << c;
        }
    }
}

struct GridEditCase {
    const char* name;
    int entriesBefore;
    void (*edit)(RefreshList&);
    std::vector<Cells> rows;  // below the header
    // The number of entries, which can be smaller than the number of rows: an Insert at row 3 of a
    // one-entry list gives five rows but a count of 2.
    int count;
};

TEST(RefreshList, GridEditing) {
    const GridEditCase cases[] = {
        {"new grid", 0, [](RefreshList&) {}, {kBlankRow, kBlankRow, kBlankRow, kBlankRow}, 0},
        {"first Add fills the first blank row",
         0,
         [](RefreshList& l) { l.Add(kNewWrite); },
         {{"1", "W", "RISC  Reg", "N", "5A"}, kBlankRow, kBlankRow, kBlankRow},
         1},
        {"a read entry keeps no data",
         0,
         [](RefreshList& l) { l.Add(ReadEntry("10")); },
         {{"1", "R", "8032 XDATA", "10", ""}, kBlankRow, kBlankRow, kBlankRow},
         1},
        {"fifth Add grows the grid",
         4,
         [](RefreshList& l) { l.Add(ReadEntry("A5")); },
         {{"1", "R", "8032 XDATA", "A1", ""},
          {"2", "R", "8032 XDATA", "A2", ""},
          {"3", "R", "8032 XDATA", "A3", ""},
          {"4", "R", "8032 XDATA", "A4", ""},
          {"5", "R", "8032 XDATA", "A5", ""}},
         5},
        {"Insert at row 2 of three entries",
         3,
         [](RefreshList& l) { l.Insert(2, kNewWrite); },
         {{"1", "R", "8032 XDATA", "A1", ""},
          {"2", "W", "RISC  Reg", "N", "5A"},
          {"3", "R", "8032 XDATA", "A2", ""},
          {"4", "R", "8032 XDATA", "A3", ""},
          {"5", "", "", "", ""}},
         4},
        {"Insert below the list brings a blank row into it",
         1,
         [](RefreshList& l) { l.Insert(3, kNewWrite); },
         {{"1", "R", "8032 XDATA", "A1", ""},
          kBlankRow,
          {"3", "W", "RISC  Reg", "N", "5A"},
          {"4", "", "", "", ""},
          {"5", "", "", "", ""}},
         2},
        {"Remove row 1 of three entries",
         3,
         [](RefreshList& l) { l.Remove(1); },
         {{"1", "R", "8032 XDATA", "A2", ""},
          {"2", "R", "8032 XDATA", "A3", ""},
          {"3", "", "", "", ""}},
         2},
        {"Remove with one row below the header keeps its texts",
         3,
         [](RefreshList& l) {
             // Each of the first three calls takes a row out, which brings the four rows below the
             // header down to one. That row stays in the grid from then on, so the last Remove
             // only lowers the count to 0 and leaves the A4 texts standing.
             l.Remove(1);
             l.Remove(1);
             l.Remove(1);
             l.Add(ReadEntry("A4"));
             l.Remove(1);
         },
         {{"1", "R", "8032 XDATA", "A4", ""}},
         0},
        {"the next Add writes over the kept row",
         3,
         [](RefreshList& l) {
             l.Remove(1);
             l.Remove(1);
             l.Remove(1);
             l.Add(ReadEntry("A4"));
             l.Remove(1);
             // The count is 0 again, so this Add goes to row 1 and replaces the A4 texts still
             // there.
             l.Add(ReadEntry("A5"));
         },
         {{"1", "R", "8032 XDATA", "A5", ""}},
         1},
        {"Remove on an empty list keeps the count at 0",
         0,
         [](RefreshList& l) {
             // Blank rows can be removed too: two calls take four rows down to two, while the
             // count does not go below 0. Numbering is redone from the removed row on, so row 2
             // gets its number and row 1 stays blank.
             l.Remove(2);
             l.Remove(2);
         },
         {kBlankRow, {"2", "", "", "", ""}},
         0},
        {"Clear All gives back the initial grid",
         8,
         [](RefreshList& l) { l.ClearRefreshGrid(); },
         {kBlankRow, kBlankRow, kBlankRow, kBlankRow},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshList list = ListOf(c.entriesBefore);
        c.edit(list);
        ExpectRows(list, c.rows);
        EXPECT_EQ(list.FRefreshRows(), c.count);
    }
}

TEST(RefreshList, RemoveOfTheLastRowSelectsTheNewLastRow) {
    RefreshList list = ListOf(4);
    // With row 4 gone the selection moves up to 3. Removing row 1 keeps the selection at 1, where
    // the next entry has moved up.
    EXPECT_EQ(list.Remove(4), 3);
    EXPECT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.Remove(1), 1);
}

TEST(RefreshList, ThirtiethEntryIsAcceptedAndTheThirtyFirstRefused) {
    RefreshList list = ListOf(29);
    EXPECT_EQ(list.Add(ReadEntry("A30")), RefreshEdit::Done);
    EXPECT_EQ(list.FRefreshRows(), 30);
    EXPECT_EQ(list.Add(ReadEntry("A31")), RefreshEdit::TooManyRows);
    EXPECT_EQ(list.Insert(1, ReadEntry("A31")), RefreshEdit::TooManyRows);
    // The refused calls changed neither the count nor the grid, which has the header and 30 rows.
    EXPECT_EQ(list.FRefreshRows(), 30);
    EXPECT_EQ(list.RowCount(), 31);
    EXPECT_EQ(list.Cell(30, rcAddr), "A30");

    list.ClearRefreshGrid();
    EXPECT_EQ(list.Add(ReadEntry("B1")), RefreshEdit::Done);
}

TEST(RefreshList, InsertCountsTowardsTheSameLimit) {
    RefreshList list = ListOf(28);
    EXPECT_EQ(list.Insert(5, ReadEntry("I1")), RefreshEdit::Done);
    EXPECT_EQ(list.Insert(5, ReadEntry("I2")), RefreshEdit::Done);  // the 30th entry
    EXPECT_EQ(list.Insert(5, ReadEntry("I3")), RefreshEdit::TooManyRows);
    EXPECT_EQ(list.FRefreshRows(), 30);
}

TEST(RefreshList, ClearDataEmptiesOnlyTheReadEntries) {
    RefreshList list;
    list.Add(ReadEntry("10"));
    list.Add(kNewWrite);
    list.Add(ReadEntry("11"));
    list.SetData(1, "12");
    list.SetData(3, "34");
    // Row 4 exists in the grid but lies below the three entries. ClearData stops at the last
    // entry, so this text stays, as does the 5A of the write entry.
    list.SetData(4, "below the list");
    list.ClearData();
    EXPECT_EQ(list.Cell(1, rcData), "");
    EXPECT_EQ(list.Cell(2, rcData), "5A");
    EXPECT_EQ(list.Cell(3, rcData), "");
    EXPECT_EQ(list.Cell(4, rcData), "below the list");
}

}  // namespace
}  // namespace vindle
