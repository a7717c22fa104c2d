#pragma once
// The chip's last 256-byte page, carried across the chip erase of an upgrade.

#include <array>
#include <cstdint>

#include "FlashLog.h"
#include "LinkPrimitives.h"

namespace vindle {

using FlashPage = std::array<std::uint8_t, 256>;

// Reads the page at the address into `page`; true when all 256 bytes came and all are 0xFF.
bool SaveLastPage(FlashLink& link, FlashLog& log, std::uint32_t address, FlashPage& page);
// Writes the page at the address in one burst; its echoes are left for WaitBurstEcho.
bool RestoreLastPage(FlashLink& link, FlashLog& log, std::uint32_t address, const FlashPage& page);
// Takes the 256 echoes of that burst; false when the run stopped first.
bool WaitBurstEcho(FlashLink& link);

// With Verify: a byte garbled on the line while the page was read would be written back as
// the page after the erase. The page is read again until two reads agree (six reads at most);
// `page` then holds it. False when no two reads agreed or the run stopped.
bool ConfirmLastPage(FlashLink& link, std::uint32_t address, FlashPage& page);
// With Verify: the page read back after its restore; true when it is `page`.
bool LastPageRestored(FlashLink& link, std::uint32_t address, const FlashPage& page);

}  // namespace vindle
