#pragma once
// The auto-refresh list as the grid shows it: a header row and rows of five texts, the first
// FRefreshRows of them the entries that the refresh walk visits. The grid may hold further
// rows below the list, blank or left there by Insert and Remove.

#include <array>
#include <string>
#include <vector>

namespace vindle {

enum RefreshColumn : int { rcNo = 0, rcReadWrite = 1, rcType = 2, rcAddr = 3, rcData = 4 };
inline constexpr int kRefreshColumns = 5;
inline constexpr std::array<const char*, kRefreshColumns> kRefreshHeader = {"No", "R/W", "Type",
                                                                            "Addr", "Data"};
// The header and four blank rows, as the grid is created.
inline constexpr int kRefreshInitialRows = 5;
// Add and Insert refuse when the grid has more rows than this, header included, which keeps
// the list at 30 entries.
inline constexpr int kRefreshMaxRows = 30;
inline constexpr char kTooManyRowsMessage[] = "Too many rows at the same time!!!\n";

using RefreshRow = std::array<std::string, kRefreshColumns>;

// A new entry as the register window's controls describe it.
struct RefreshEntry {
    bool read;            // "Read" chosen; a read entry's Data cell starts empty
    std::string type;     // the selected type item's text
    std::string address;  // the address box's text, unparsed
    std::string data;     // the data box's text, kept for a write entry only
};

enum class RefreshEdit { Done, TooManyRows };

class RefreshList {
public:
    RefreshList();

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Row 0 is the header; rows outside the grid read as blank.
    const std::string& Cell(int row, int column) const;
    int FRefreshRows() const { return refreshRows_; }
    bool IsFull() const { return RowCount() > kRefreshMaxRows; }

    // Appends an entry after the last one, growing the grid only when it has no blank row left
    // for it (`AddRefreshRow`, behind the limit check of Add).
    RefreshEdit Add(const RefreshEntry& entry);
    // Puts an entry at the selected row, moving that row and all below it one row down; the
    // grid always grows by one row.
    RefreshEdit Insert(int selectedRow, const RefreshEntry& entry);
    // Takes out the selected row and returns the row the grid selects afterwards. With a
    // single row below the header only the count drops and the row keeps its texts. On an
    // empty list the count stays 0 and the row is still taken out.
    int Remove(int selectedRow);
    // Empties every cell and the list and gives the grid back its initial size, so that a
    // grid that had grown to the limit takes new entries again.
    void ClearRefreshGrid();
    // Empties the Data cells of the read entries; write entries keep their values.
    void ClearData();
    // Writes a Data cell (a refresh reply); a row outside the grid is ignored.
    void SetData(int row, std::string text);

private:
    int ClampRow(int row) const;
    static RefreshRow MakeRow(int number, const RefreshEntry& entry);

    std::vector<RefreshRow> rows_;
    int refreshRows_ = 0;
};

}  // namespace vindle
