/*
 * Turns buffer entries into cell and header texts. Both cell functions compute a memory position
 * from row and column, test it against FDumpCount, and only then let ShownEntry pick the entry to
 * show.
 */
#include "DumpGrid.h"

#include "HexText.h"

namespace vindle {

HexGridShape HexGridShapeOf(HexCells cells) {
    if (cells == HexCells::DoubleWords) {
        return {5, 100, 4, 4};
    }
    return {17, 26, 1, 16};
}

std::int32_t ShownEntry(std::int32_t position, ByteOrder order) {
    if (order == ByteOrder::AsStored) {
        return position;
    }
    // Mirrors the position within its group: 5 lies in group 4 to 7 at offset 1, so it shows entry
    // 4 + 3 - 1 = 6.
    return (position - position % 4) + 3 - position % 4;
}

std::string HexCellText(const DumpBuffer& buffer, int row, int column, DumpView view) {
    const int bytes = HexGridShapeOf(view.cells).bytesPerCell;
    const std::int32_t first = 16 * row + bytes * column;
    // Only the first byte is tested, so a double word relies on the count being a multiple of 4,
    // which CutToGroups ensures.
    if (first >= buffer.FDumpCount()) {
        return {};
    }
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        text += buffer.Entry(ShownEntry(first + i, view.order));
    }
    return text;
}

std::string CharCellText(const DumpBuffer& buffer, int row, int column, ByteOrder order) {
    const std::int32_t position = 16 * row + column;
    if (position >= buffer.FDumpCount()) {
        return "  ";
    }
    const int value = HexToByte(buffer.Entry(ShownEntry(position, order)));
    if (value < 0x20 || value > 0x7E) {
        return ". ";
    }
    // The braces make a two-character string; parentheses would mean a run of blanks.
    return {static_cast<char>(value), ' '};
}

std::string HexColumnHeader(int c, int columns) {
    // Four columns give step 4, so column 3 is headed by 12 as " 000C".
    const int step = columns > 0 ? 16 / columns : 1;
    return " " + IntToHex(static_cast<std::uint32_t>(c * step), step);
}

std::string HexRowHeader(int r) {
    return " " + IntToHex(static_cast<std::uint32_t>(r), 1);
}

std::string CharColumnHeader(int c) {
    return IntToHex(static_cast<std::uint32_t>(c), 1);
}

std::string CharRowHeader(int r) {
    return IntToHex(static_cast<std::uint32_t>(r), 1);
}

}  // namespace vindle
