#pragma once
// The texts of the dump's two grids: the hex grid (one byte or one double word per cell) and
// the character grid (one byte per cell), 16 rows each, showing the first 256 bytes; and the
// header texts that SetGridHeaders writes.

#include <cstdint>
#include <string>

#include "DumpBuffer.h"

namespace vindle {

enum class ByteOrder { AsStored, LittleEndian };  // "Little endian" reverses each group of 4
enum class HexCells { Bytes, DoubleWords };       // "Double Word": four bytes per hex cell

struct DumpView {
    ByteOrder order = ByteOrder::AsStored;
    HexCells cells = HexCells::Bytes;
    bool operator==(const DumpView&) const = default;
};

inline constexpr int kGridRows = 16;     // data rows of both grids, below the header row
inline constexpr int kCharColumns = 16;  // data columns of the character grid

// The hex grid's layout in a view: its column count with the header column, the width of
// every column in pixels, the bytes of one cell and the number of data columns.
struct HexGridShape {
    int columnCount;
    int columnWidth;
    int bytesPerCell;
    int dataColumns;
};
HexGridShape HexGridShapeOf(HexCells cells);

// The entry whose text byte position k (0 to 255) shows.
std::int32_t ShownEntry(std::int32_t position, ByteOrder order);

// The hex cell of data row `row` (0 to 15) and data column `column` (0 to dataColumns - 1),
// grid cell (column + 1, row + 1): the texts of its bytes joined, or "" when its first byte
// lies at or beyond FDumpCount.
std::string HexCellText(const DumpBuffer& buffer, int row, int column, DumpView view);

// The character cell of data row `row` and column `column` (0 to 15): the byte's character
// and a blank when it is printable (0x20 to 0x7E), else ". ", and two blanks at or beyond
// FDumpCount.
std::string CharCellText(const DumpBuffer& buffer, int row, int column, ByteOrder order);

// SetGridHeaders(columns, rows), with step = 16 / columns:
// hex grid row 0, column c + 1: a blank and c * step in hex, step digits wide;
std::string HexColumnHeader(int c, int columns);
// hex grid column 0, row r + 1: a blank and r as one hex digit;
std::string HexRowHeader(int r);
// character grid row 0, column c + 1, and column 0, row r + 1: the digit alone.
std::string CharColumnHeader(int c);
std::string CharRowHeader(int r);

}  // namespace vindle
