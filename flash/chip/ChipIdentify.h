#pragma once
// Which flash chip the player carries: its ids read by one of four methods and looked up in
// the chip table. Identification also settles Direct Control, the command address pattern and
// the bus set-up that the rest of the run keeps.

#include "FlashSession.h"
#include "LinkPrimitives.h"

namespace vindle {

// Method 1: the chip-driven id command; 2 to 4: id commands by bus cycles (see the .cpp).
// True when the ids read are in the table; FChip holds the lookup's row. False without a
// lookup, FChip unchanged, when a read fails (cancelled, port gone).
bool ReadChipId(FlashLink& link, int method, int& FChip);

// The table row of the chip, kUnknownChip when none answers with listed ids. A found chip
// becomes the session's FlashChipIndex. FChip starts as the caller's value.
int IdentifyChip(FlashLink& link, FlashSession& session, int FChip = 0);

}  // namespace vindle
