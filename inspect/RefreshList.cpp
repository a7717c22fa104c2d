/*
 * Keeps the auto-refresh table as rows of text, with the number of entries held apart from the
 * size of the grid. Add writes right after the counted entries, while Insert and Remove work at a
 * clamped selection and renumber the rows that shift. The grid keeps at least the header and one
 * row, which the clamping relies on.
 */
#include "RefreshList.h"

#include <algorithm>

namespace vindle {

RefreshList::RefreshList() {
    ClearRefreshGrid();
}

const std::string& RefreshList::Cell(int row, int column) const {
    // Static, so that the returned reference outlives the call.
    static const std::string kBlank;
    if (row < 0 || row >= RowCount() || column < 0 || column >= kRefreshColumns) {
        return kBlank;
    }
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int RefreshList::ClampRow(int row) const {
    // Keeps the header out of reach of edits. The bounds stay in order because Remove stops at two
    // rows.
    return std::clamp(row, 1, RowCount() - 1);
}

RefreshRow RefreshList::MakeRow(int number, const RefreshEntry& entry) {
    return {std::to_string(number), entry.read ? "R" : "W", entry.type, entry.address,
            entry.read ? std::string() : entry.data};
}

RefreshEdit RefreshList::Add(const RefreshEntry& entry) {
    if (IsFull()) {
        return RefreshEdit::TooManyRows;
    }
    const int n = ++refreshRows_;
    // The first four entries fit the initial five rows; the fifth makes n 5 and grows the grid to
    // six.
    if (RowCount() <= n) {
        rows_.resize(static_cast<std::size_t>(n) + 1);
    }
    rows_[static_cast<std::size_t>(n)] = MakeRow(n, entry);
    return RefreshEdit::Done;
}

RefreshEdit RefreshList::Insert(int selectedRow, const RefreshEntry& entry) {
    if (IsFull()) {
        return RefreshEdit::TooManyRows;
    }
    const int selected = ClampRow(selectedRow);
    ++refreshRows_;
    rows_.emplace_back();
    // Goes from the bottom up, so that each row is copied before it is overwritten: inserting at 2
    // in five rows moves 4 to 5, 3 to 4, then 2 to 3.
    for (int r = RowCount() - 1; r > selected; --r) {
        auto& row = rows_[static_cast<std::size_t>(r)];
        row = rows_[static_cast<std::size_t>(r) - 1];
        row[rcNo] = std::to_string(r);
    }
    rows_[static_cast<std::size_t>(selected)] = MakeRow(selected, entry);
    return RefreshEdit::Done;
}

int RefreshList::Remove(int selectedRow) {
    int selected = ClampRow(selectedRow);
    refreshRows_ = std::max(refreshRows_ - 1, 0);
    if (RowCount() == 2) {
        return selected;
    }
    rows_.erase(rows_.begin() + selected);
    // Taking out the last row selects the one above: row 4 of a five-row grid gives 3.
    selected = std::min(selected, RowCount() - 1);
    for (int r = selected; r < RowCount(); ++r) {
        rows_[static_cast<std::size_t>(r)][rcNo] = std::to_string(r);
    }
    return selected;
}

void RefreshList::ClearRefreshGrid() {
    refreshRows_ = 0;
    rows_.assign(kRefreshInitialRows, RefreshRow{});
    for (int c = 0; c < kRefreshColumns; ++c) {
        rows_[0][static_cast<std::size_t>(c)] = kRefreshHeader[static_cast<std::size_t>(c)];
    }
}

void RefreshList::ClearData() {
    // The count stays below RowCount() through every edit, so the index is in range.
    for (int r = 1; r <= refreshRows_; ++r) {
        auto& row = rows_[static_cast<std::size_t>(r)];
        if (row[rcReadWrite] == "R") {
            row[rcData].clear();
        }
    }
}

void RefreshList::SetData(int row, std::string text) {
    if (row >= 1 && row < RowCount()) {
        rows_[static_cast<std::size_t>(row)][rcData] = std::move(text);
    }
}

}  // namespace vindle
