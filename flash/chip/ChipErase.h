#pragma once
// Erasing the whole flash chip, up to six attempts.

#include <chrono>

#include "FlashLog.h"
#include "LinkPrimitives.h"

namespace vindle {

// True when the chip reports erased (DQ7 set once DQ6 stops toggling); false after six
// attempts, or when the run is cancelled or the port is gone. Each attempt gives the chip
// `settle` before polling it.
bool EraseChip(FlashLink& link, FlashLog& log, std::chrono::milliseconds settle);

}  // namespace vindle
