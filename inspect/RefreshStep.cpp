/*
 * Decides what one timer tick sends and where the walk over the list goes next, without sending
 * anything. RefreshStep turns a row's text cells into a type, an address and a value. A write
 * moves the row on at once, while a read leaves it in place until StoreRefreshReply has filled in
 * the answer.
 */
#include "RefreshStep.h"

#include "AddressText.h"
#include "HexText.h"

namespace vindle {

RefreshTick RefreshStep(const RefreshList& list, int FRefreshRow, std::string_view addressText,
                        std::span<const std::string> typeItems) {
    const int entries = list.FRefreshRows();
    int row = FRefreshRow;
    if (row > entries || row < 1) {
        row = 1;
        // Checked only when the row is out of range. With two entries, row 3 becomes this tick and
        // the next one takes row 1; with an empty list row 1 is itself out of range, so this tick
        // comes up every time.
        if (addressText.find(',') != std::string_view::npos) {
            RefreshTick tick{row};
            if (auto address = ParseFourByteAddress(addressText)) {
                tick.action = RefreshAction::FourByteWrite;
                tick.address = *address;
            }
            return tick;
        }
        if (entries == 0) {
            return RefreshTick{row};
        }
    }

    const std::string& typeText = list.Cell(row, rcType);
    int type = -1;
    for (std::size_t i = 0; i < typeItems.size(); ++i) {
        if (typeItems[i] == typeText) {
            type = static_cast<int>(i);
            break;
        }
    }
    // -1 means that no item matched; a position above 255 would not fit the type byte.
    if (type < 0 || type > 0xFF) {
        return RefreshTick{row + 1};
    }

    const auto address = HexNumber(list.Cell(row, rcAddr));
    const bool read = list.Cell(row, rcReadWrite) == "R";
    if (!read && !address) {
        return RefreshTick{row + 1};  // never written to -1: Add refuses such entries
    }
    // For a read nextRow stays at this row, where the reply will be stored.
    RefreshTick tick{row};
    tick.row = row;
    tick.type = static_cast<std::uint8_t>(type);
    tick.address = address.value_or(0xFFFFFFFFu);  // a read of a text that is no hex goes to -1
    if (read) {
        tick.action = RefreshAction::Read;
    } else {
        tick.action = RefreshAction::Write;
        tick.nextRow = row + 1;
        tick.value = static_cast<std::uint32_t>(HexToInt(list.Cell(row, rcData)));
    }
    return tick;
}

RefreshReply StoreRefreshReply(RefreshList& list, int FRefreshRow, std::string value,
                               bool FRefreshing) {
    list.SetData(FRefreshRow, std::move(value));
    if (!FRefreshing) {
        return {FRefreshRow, false, false};
    }
    const int next = FRefreshRow + 1;
    return {next, true, next == list.FRefreshRows() + 1};
}

}  // namespace vindle
