#pragma once
// One tick of the auto-refresh timer and the arrival of a refresh reply, as pure decisions on
// the list; the window sends the request, runs the timer and writes the file.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "RefreshList.h"

namespace vindle {

enum class RefreshAction {
    None,           // nothing is sent this tick
    FourByteWrite,  // atFourByte with `address`, value 0
    Read,           // read of (type, address): stop the timer, empty the Data cell of row
                    // `row`, and wait for the reply (PendingRequest rkMonitor)
    Write,          // write of (type, address, value); the timer keeps running
};

struct RefreshTick {
    int nextRow;  // FRefreshRow after the tick
    RefreshAction action = RefreshAction::None;
    int row = 0;  // the entry stepped (Read, Write)
    std::uint8_t type = 0;
    std::uint32_t address = 0;
    std::uint32_t value = 0;
};

// The tick for the row FRefreshRow. At the end of a pass (or a row outside the list) the walk
// goes back to row 1, and a comma in the address box makes this tick the four-byte write
// (nothing when it has fewer than four numbers). An entry's type is the first item whose text
// equals its Type cell; an entry that matches no item is skipped: nothing is sent and the walk
// moves on, as after a write. So is a write entry whose address is no hex number (the list
// reads only hex addresses: a dotted or comma text would be -1).
RefreshTick RefreshStep(const RefreshList& list, int FRefreshRow, std::string_view addressText,
                        std::span<const std::string> typeItems);

struct RefreshReply {
    int nextRow;          // FRefreshRow after the reply
    bool restartTimer;    // only while a run goes on
    bool writeValueLine;  // the reply ended the pass
};

// Stores a refresh reply's value text in the Data cell of row FRefreshRow. While FRefreshing
// the walk moves on, and the reply that completes the last entry asks for the value line.
RefreshReply StoreRefreshReply(RefreshList& list, int FRefreshRow, std::string value,
                               bool FRefreshing);

}  // namespace vindle
