/*
 * Tables of cases run RefreshStep and StoreRefreshReply on small lists, with no window and no link
 * to the player. RefreshStep takes the list, the row whose turn it is, the address box's text and
 * the type items, and answers with one action and the row for the next tick. StoreRefreshReply
 * puts a reply's data into its row and tells how to go on. Rows count from 1, and a row past the
 * last entry ends a pass.
 */
#include "RefreshStep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccessTypes.h"

namespace vindle {
namespace {

// The register window's full type list, in the order of its form.
std::vector<std::string> FullTypeList() {
    return {"8032 XDATA", "8032 IDATA",  "SRV TYPE 1",   "SRV TYPE 2", "RISC  Reg",
            "RISC DRAM",  "DRAM (BYTE)", "DRAM (DWORD)", "SRV TYPE 0", "SERIAL CMD",
            "PPSEL HI",   "PPSEL LO",    "PPSEL (WORD)"};
}

// Row 1 a write of 5A to XDATA 10, row 2 a read of XDATA 11, row 3 a read of RISC Reg at a
// dotted text, row 4 a PPSEL (WORD) read, row 5 an item of the five-item list only.
RefreshList MixedList() {
    RefreshList list;
    list.Add({false, "8032 XDATA", "10", "5A"});
    list.Add({true, "8032 XDATA", "11", ""});
    list.Add({true, "RISC  Reg", "3.17", ""});
    list.Add({true, "PPSEL (WORD)", "20", ""});
    list.Add({true, "TEST DATA", "30", ""});
    return list;
}

// Row 2 blank: Insert below the list brought it inside.
RefreshList BlankInside() {
    RefreshList list;
    list.Add({false, "8032 XDATA", "10", "5A"});
    list.Insert(3, {true, "8032 XDATA", "11", ""});
    return list;
}

// The list is a function, so each case builds its own. The tick gives the expected next row,
// action, row, type, address and value, in that order; the fields after the action are compared
// only where that action uses them.
struct TickCase {
    const char* name;
    RefreshList (*list)();
    int row;
    const char* addressText;
    RefreshTick tick;
};

RefreshList EmptyList() {
    return RefreshList();
}

TEST(RefreshStep, WhatATickSends) {
    using A = RefreshAction;
    // A row inside the list moves on by one even when it is skipped. Row 6 of five wraps to row 1
    // within the same tick, so 2 comes next; with four numbers in the address box that tick makes
    // the four-byte write and leaves row 1 for the next. "1,2,3,4" packs one number per byte, the
    // first highest: 0x01020304.
    const TickCase cases[] = {
        {"write entry", MixedList, 1, "", {2, A::Write, 1, atXData, 0x10, 0x5A}},
        {"read entry waits on its row", MixedList, 2, "", {2, A::Read, 2, atXData, 0x11, 0}},
        {"a dotted address cell is -1",
         MixedList,
         3,
         "",
         {3, A::Read, 3, atRiscReg, 0xFFFFFFFF, 0}},
        {"read-only type", MixedList, 4, "", {4, A::Read, 4, atPpselWord, 0x20, 0}},
        {"an entry matching no type is skipped", MixedList, 5, "", {6, A::None}},
        {"a blank row inside the list is skipped", BlankInside, 2, "", {3, A::None}},
        {"pass end goes on at row 1", MixedList, 6, "", {2, A::Write, 1, atXData, 0x10, 0x5A}},
        {"pass end with a comma makes only the four-byte write",
         MixedList,
         6,
         "1,2,3,4",
         {1, A::FourByteWrite, 0, 0, 0x01020304, 0}},
        {"a comma does nothing inside a pass",
         MixedList,
         1,
         "1,2,3,4",
         {2, A::Write, 1, atXData, 0x10, 0x5A}},
        {"empty list with four numbers",
         EmptyList,
         1,
         "1,2,3,4",
         {1, A::FourByteWrite, 0, 0, 0x01020304, 0}},
        {"empty list with three numbers", EmptyList, 1, "1,2,3", {1, A::None}},
        {"empty list without a comma", EmptyList, 1, "12", {1, A::None}},
        {"a row before the list starts a pass",
         MixedList,
         0,
         "",
         {2, A::Write, 1, atXData, 0x10, 0x5A}},
    };
    const auto items = FullTypeList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RefreshList list = c.list();
        const RefreshTick tick = RefreshStep(list, c.row, c.addressText, items);
        EXPECT_EQ(tick.nextRow, c.tick.nextRow);
        ASSERT_EQ(tick.action, c.tick.action);
        // A four-byte write belongs to no row of the list, so of its fields just the address is
        // compared.
        if (tick.action != A::None) {
            EXPECT_EQ(tick.address, c.tick.address);
        }
        if (tick.action == A::Read || tick.action == A::Write) {
            EXPECT_EQ(tick.row, c.tick.row);
            EXPECT_EQ(tick.type, c.tick.type);
        }
        if (tick.action == A::Write) {
            EXPECT_EQ(tick.value, c.tick.value);
        }
    }
}

TEST(RefreshStep, TypeTextsAreComparedExactly) {
    // Row 2 differs from its item by case alone. Both addresses are valid, so the text comparison
    // is what skips these rows.
    RefreshList list;
    list.Add({true, "RISC Reg", "10", ""});  // one blank, the item has two
    list.Add({true, "risc dram", "10", ""});
    const auto items = FullTypeList();
    EXPECT_EQ(RefreshStep(list, 1, "", items).action, RefreshAction::None);
    EXPECT_EQ(RefreshStep(list, 2, "", items).action, RefreshAction::None);
}

struct ReplyCase {
    int row;
    bool refreshing;
    RefreshReply reply;
};

// A write entry whose address is no hex number (only Add could have let it in) is skipped:
// nothing is ever written to -1. A read of such a text still goes to -1.
TEST(RefreshStep, WriteToAnAddressThatIsNoHexIsSkipped) {
    RefreshList list;
    // The dotted form that the window's address box accepts for this type does not count in a list
    // row.
    list.Add({false, "DRAM (BYTE)", "3.17", "AB"});
    list.Add({false, "8032 XDATA", "1,2,3,4", "5A"});
    list.Add({true, "8032 XDATA", "3F-1", ""});
    const auto types = FullTypeList();
    const RefreshTick first = RefreshStep(list, 1, "", types);
    EXPECT_EQ(first.action, RefreshAction::None);
    EXPECT_EQ(first.nextRow, 2);
    const RefreshTick second = RefreshStep(list, 2, "", types);
    EXPECT_EQ(second.action, RefreshAction::None);
    EXPECT_EQ(second.nextRow, 3);
    const RefreshTick read = RefreshStep(list, 3, "", types);
    EXPECT_EQ(read.action, RefreshAction::Read);
    EXPECT_EQ(read.address, 0xFFFFFFFFu);
}

TEST(StoreRefreshReply, MovesOnOnlyWhileRefreshingAndEndsThePassAtTheLastEntry) {
    const ReplyCase cases[] = {
        {1, true, {2, true, false}},
        {2, true, {3, true, true}},
        {2, false, {2, false, false}},
    };
    for (const auto& c : cases) {
        RefreshList list;
        list.Add({true, "8032 XDATA", "10", ""});
        list.Add({true, "8032 XDATA", "11", ""});
        const RefreshReply reply = StoreRefreshReply(list, c.row, "3C", c.refreshing);
        // The data is stored in every case, also when refreshing has stopped; then the next row
        // stays where it was.
        EXPECT_EQ(list.Cell(c.row, rcData), "3C");
        EXPECT_EQ(reply.nextRow, c.reply.nextRow);
        EXPECT_EQ(reply.restartTimer, c.reply.restartTimer);
        EXPECT_EQ(reply.writeValueLine, c.reply.writeValueLine);
    }
}

TEST(StoreRefreshReply, ARowThatEditsTookAwayIsIgnored) {
    RefreshList list;
    // An empty list has no row 40: the row still moves on by one, but the pass end is not
    // reported, since that belongs to the last entry and not to a row beyond it.
    const RefreshReply reply = StoreRefreshReply(list, 40, "3C", true);
    EXPECT_EQ(reply.nextRow, 41);
    EXPECT_FALSE(reply.writeValueLine);
}

}  // namespace
}  // namespace vindle
