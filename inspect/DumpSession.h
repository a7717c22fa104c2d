#pragma once
// The memory dump's run, free of widgets: Start and Cancel, which unit the next read asks
// for, the replies it stores, when the grids are drawn, paging and type changes. The window
// sends the reads, sets the pending request, and draws what the buffer holds.
//
// States (FDumpRunning, FDumpActive): Idle (false, false), Reading (true, true), Taken over
// by the register window's Read (true, false), Stopped before any byte (false, unchanged).

#include <cstdint>
#include <optional>
#include <string_view>

#include "DumpBuffer.h"

namespace vindle {

enum class StartOutcome {
    Nothing,  // an item that does not dump: nothing happens, nothing is shown
    Cancel,   // the running dump was stopped: run ShowDump
    Started,  // caption "Cancel", a blank in every data cell of both grids, then StartFrom
};

// What the poll tick does for the dump once it has read the port.
enum class DumpTickAction { Nothing, ReadNextUnit, ShowDump };

// One read to send: SendRegisterCommand(false, type, address, 0), then rkRead pending. The
// progress bar's position becomes `progress` first.
struct DumpRead {
    std::uint8_t type;
    std::uint32_t address;
    std::int32_t progress;
};

class DumpSession {
public:
    // btnStartClick's first half, with the selected item. A running dump is cancelled
    // whatever the item; otherwise an item that dumps starts one: Started sets both flags and
    // the count back to 0.
    StartOutcome Press(int itemIndex);

    // btnStartClick's second half, after the grids are blanked: a non-empty address box
    // gives the start address (HexToInt: text that is not hex starts at FFFFFFFF), a
    // non-empty length box the length (NormalDumpLength). Throws EConvertError when the
    // length is not an integer; the dump then stays running with the address taken and the
    // previous length, and the next tick sends its first read. On return the window shows
    // FDumpLength() in the length box, sets the progress range 0 to FDumpLength() - 1 and
    // sends ReadNextUnit.
    void StartFrom(std::string_view addressText, std::string_view lengthText);

    // The next read with the currently selected item, or none when no dump runs (or no item
    // is selected). FDumpAddr
    // moves on by the item's step whatever the reply will be.
    std::optional<DumpRead> ReadNextUnit(int itemIndex);

    // A read reply's value text while FDumpActive (ShowReadValue), and the one reply still
    // owed to the dump when the register window took the replies over.
    void StoreReply(std::string_view text) { buffer_.StoreReply(text); }

    // ShowDump: false when nothing has been stored (nothing changes, nothing is drawn).
    // Otherwise the count is cut to whole groups, the dump ends (both flags clear) and the
    // window draws Buffer() into the grids and sets the caption "Start".
    bool ShowDump();

    // Step 6 of the poll tick: a read when nothing is awaited and the active dump lacks
    // entries, else ShowDump once the dump is full or no dump runs.
    DumpTickAction Tick(bool requestPending) const;

    // The register window's Read takes the replies over; no further reads go out.
    void TakeOver() { FDumpActive = false; }

    // A type change: the next read (of a running dump too) goes to address 0.
    void ChangeType() { FDumpAddr = 0; }

    const DumpBuffer& Buffer() const { return buffer_; }
    std::int32_t FDumpLength() const { return buffer_.FDumpLength(); }
    std::int32_t FDumpCount() const { return buffer_.FDumpCount(); }

    std::uint32_t FDumpAddr = 0;  // target of the next read
    bool FDumpActive = false;     // single-read replies belong to the dump
    bool FDumpRunning = false;    // a dump is in progress; the button reads "Cancel"

private:
    DumpBuffer buffer_;
};

}  // namespace vindle
