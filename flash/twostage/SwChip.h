#pragma once
// The flash chip as the loader's installation drives it: every command and data byte as a
// single write cycle with one of the three command-address sets, the DQ6 toggle polled after
// each byte, nothing burst and nothing read back for comparison.

#include <cstdint>
#include <span>

#include "FlashLog.h"
#include "LastPage.h"
#include "LinkPrimitives.h"
#include "SwCommandSets.h"

namespace vindle {

// Link set-up for single write cycles: the narrow form of InitLink. Always true.
bool InitLinkSw(FlashLink& link);

struct SwChipFound {
    int FChip = 0;                      // the table row; kUnknownChip when none was found
    const SwCommandSet* set = nullptr;  // the set it answered to; nullptr when none
};

// The sets in their order, each logged as "bManuId=%d,bDevId=%d"; the first whose ids are in
// the table is taken and the chip sent back to read mode with it. A chip that answers only on
// the wide bus set-up is found by a second round of the three sets with link register 0x20 at
// 6, which then stays. False when no set found a listed chip, or at once when a read fails
// (cancelled, port gone).
bool IdentifyChipSw(FlashLink& link, FlashLog& log, SwChipFound& found);

// Logs "LOG: Erasing....", then up to six attempts, each the erase sequence followed by the
// toggle wait and DQ7 of address 0. False after the sixth, or when the run stops.
bool EraseChipSw(FlashLink& link, FlashLog& log, const SwCommandSet& set);

// Programs the block byte by byte at the address, its sum left in FBlockSum. False only when
// the run stops (cancelled, port gone).
bool ProgramBlockSw(FlashLink& link, const SwCommandSet& set, std::uint32_t address,
                    std::span<const std::uint8_t> block);

// What the last page holds when it is written back: the saved page or the key page.
enum class LastPageContent { Saved, KeyPage };

// Programs all 256 bytes of the page (0xFF bytes included) at the address, with the lines of
// its kind: "LOG:Restore...", or "CppmKey:Updating..." and "CppmKey:Finished". False only when
// the run stops; no further line then.
bool WriteLastPageSw(FlashLink& link, FlashLog& log, const SwCommandSet& set, std::uint32_t address,
                     const FlashPage& page, LastPageContent content);

}  // namespace vindle
