/*
 * Checks the text that the hex grid and the character grid show for the bytes in a DumpBuffer.
 * Each test stores replies in the buffer, then asks for cells by row, column and view. Little
 * endian reverses the bytes inside each group of four but leaves the groups in their order. Past
 * the end of the dump a hex cell is "" and a character cell is two blanks.
 */
#include "DumpGrid.h"

#include <gtest/gtest.h>

#include <string>

namespace vindle {
namespace {

DumpView View(ByteOrder order, HexCells cells) {
    return {order, cells};
}

// Entries 44 33 22 11 (a four-byte reply received as 11 22 33 44), then 41 1F 7E 20.
DumpBuffer WorkedCase() {
    DumpBuffer buffer;
    // A reply of eight hex digits becomes four entries of two digits, kept in the order of the
    // text.
    buffer.StoreReply("44332211");
    buffer.StoreReply("411F7E20");
    return buffer;
}

TEST(HexGridShape, ByteAndDoubleWordViews) {
    const HexGridShape bytes = HexGridShapeOf(HexCells::Bytes);
    // One column more than the data columns, for the row headers: 16 + 1 here and 4 + 1 for double
    // words. Both views cover 16 bytes a row, 16 x 1 or 4 x 4.
    EXPECT_EQ(bytes.columnCount, 17);
    EXPECT_EQ(bytes.columnWidth, 26);
    EXPECT_EQ(bytes.bytesPerCell, 1);
    EXPECT_EQ(bytes.dataColumns, 16);
    const HexGridShape words = HexGridShapeOf(HexCells::DoubleWords);
    EXPECT_EQ(words.columnCount, 5);
    EXPECT_EQ(words.columnWidth, 100);
    EXPECT_EQ(words.bytesPerCell, 4);
    EXPECT_EQ(words.dataColumns, 4);
}

struct CellCase {
    ByteOrder order;
    HexCells cells;
    // Counts data columns from 0, so the row header's column is not included.
    int column;
    const char* text;
};

TEST(HexCellText, EveryView) {
    using O = ByteOrder;
    using C = HexCells;
    // In the little-endian byte view a column is mirrored within its group: column 4 shows entry
    // 7, which is 20, and column 7 shows entry 4, which is 41. As a double word the same group
    // reads 207E1F41.
    const CellCase cases[] = {
        {O::AsStored, C::Bytes, 0, "44"},
        {O::AsStored, C::Bytes, 3, "11"},
        {O::AsStored, C::Bytes, 4, "41"},
        {O::AsStored, C::Bytes, 8, ""},  // beyond the dump
        {O::LittleEndian, C::Bytes, 0, "11"},
        {O::LittleEndian, C::Bytes, 1, "22"},
        {O::LittleEndian, C::Bytes, 2, "33"},
        {O::LittleEndian, C::Bytes, 3, "44"},
        {O::LittleEndian, C::Bytes, 4, "20"},
        {O::LittleEndian, C::Bytes, 7, "41"},
        {O::LittleEndian, C::Bytes, 8, ""},
        {O::AsStored, C::DoubleWords, 0, "44332211"},
        {O::AsStored, C::DoubleWords, 1, "411F7E20"},
        {O::AsStored, C::DoubleWords, 2, ""},
        {O::LittleEndian, C::DoubleWords, 0, "11223344"},
        {O::LittleEndian, C::DoubleWords, 1, "207E1F41"},
        {O::LittleEndian, C::DoubleWords, 3, ""},
    };
    const DumpBuffer buffer = WorkedCase();
    for (const auto& c : cases) {
        EXPECT_EQ(HexCellText(buffer, 0, c.column, View(c.order, c.cells)), c.text)
            << "column " << c.column;
    }
    // Row 1 starts at byte 16, past the eight bytes stored.
    EXPECT_EQ(HexCellText(buffer, 1, 0, View(O::AsStored, C::Bytes)), "");
}

TEST(CharCellText, PrintableCharactersDotsAndBlanks) {
    const DumpBuffer buffer = WorkedCase();
    // Each cell is the character and a blank. 11 and 1F are control codes and become dots. 20 is a
    // real space, so its cell looks just like the empty one after the dump's end.
    const char* asStored[] = {"D ", "3 ", "\" ", ". ", "A ", ". ", "~ ", "  ", "  "};
    for (int f = 0; f < 9; ++f) {
        EXPECT_EQ(CharCellText(buffer, 0, f, ByteOrder::AsStored), asStored[f]) << f;
    }
    const char* littleEndian[] = {". ", "\" ", "3 ", "D ", "  ", "~ ", ". ", "A ", "  "};
    for (int f = 0; f < 9; ++f) {
        EXPECT_EQ(CharCellText(buffer, 0, f, ByteOrder::LittleEndian), littleEndian[f]) << f;
    }
    EXPECT_EQ(CharCellText(buffer, 15, 15, ByteOrder::AsStored), "  ");
}

TEST(CharCellText, TheEdgesOfPrintable) {
    DumpBuffer buffer;
    // Printable runs from 20 to 7E. Its neighbours 1F and 7F give dots, as do 80, FF and 00.
    buffer.StoreReply("1F207E7F");
    buffer.StoreReply("80FF0030");
    const char* cells[] = {". ", "  ", "~ ", ". ", ". ", ". ", ". ", "0 "};
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(CharCellText(buffer, 0, f, ByteOrder::AsStored), cells[f]) << f;
    }
}

TEST(HexCellText, ALongDumpShowsItsFirst256Bytes) {
    DumpBuffer buffer;
    buffer.SetLength(1024);
    // The first 64 replies fill the 256 bytes that the grid can show and the other 192 hold EE, so
    // a cell that read too far would show it.
    for (int k = 0; k < 256; k += 4) {
        buffer.StoreReply("0A0B0C0D");
    }
    for (int k = 256; k < 1024; k += 4) {
        buffer.StoreReply("EEEEEEEE");
    }
    ASSERT_EQ(buffer.FDumpCount(), 1024);
    for (int r = 0; r < kGridRows; ++r) {
        for (int f = 0; f < 16; f += 4) {
            EXPECT_EQ(HexCellText(buffer, r, f, {}), "0A");
            EXPECT_EQ(HexCellText(buffer, r, f + 3, {}), "0D");
        }
        EXPECT_EQ(HexCellText(buffer, r, 3, View(ByteOrder::AsStored, HexCells::DoubleWords)),
                  "0A0B0C0D");
        EXPECT_EQ(CharCellText(buffer, r, 15, ByteOrder::AsStored), ". ");
    }
}

TEST(HexCellText, AnIncompleteLastGroupIsCutBeforeDrawing) {
    DumpBuffer buffer;
    for (const char* text : {"01", "02", "03", "04", "05", "06"}) {
        buffer.StoreReply(text);
    }
    // Six entries are one group of four and two left over. The cut lowers the count from 6 to 4
    // without erasing anything, so cell 4 is empty while Entry(4) still holds its text.
    buffer.CutToGroups();
    EXPECT_EQ(buffer.FDumpCount(), 4);
    EXPECT_EQ(HexCellText(buffer, 0, 3, {}), "04");
    EXPECT_EQ(HexCellText(buffer, 0, 4, {}), "");
    EXPECT_EQ(buffer.Entry(4), "05");  // the entry itself stays, for Save
}

TEST(GridHeaders, ByteAndDoubleWordViews) {
    EXPECT_EQ(HexColumnHeader(0, 16), " 0");
    EXPECT_EQ(HexColumnHeader(1, 16), " 1");
    EXPECT_EQ(HexColumnHeader(10, 16), " A");
    EXPECT_EQ(HexColumnHeader(15, 16), " F");
    // The second argument is the number of data columns. With 4 of them the header is the column's
    // byte offset, column x 4 in hex, so column 3 gives 000C; with 16 it is a single digit.
    EXPECT_EQ(HexColumnHeader(0, 4), " 0000");
    EXPECT_EQ(HexColumnHeader(1, 4), " 0004");
    EXPECT_EQ(HexColumnHeader(2, 4), " 0008");
    EXPECT_EQ(HexColumnHeader(3, 4), " 000C");
    EXPECT_EQ(HexRowHeader(0), " 0");
    EXPECT_EQ(HexRowHeader(15), " F");
    EXPECT_EQ(CharColumnHeader(0), "0");
    EXPECT_EQ(CharColumnHeader(15), "F");
    EXPECT_EQ(CharRowHeader(9), "9");
    EXPECT_EQ(CharRowHeader(12), "C");
}

}  // namespace
}  // namespace vindle
