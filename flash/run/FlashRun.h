#pragma once
// One flash run without its thread and without its window: the worker's body, which picks the
// backup, the upgrade or the two-stage upgrade. A run reports only through FlashReport, uses
// only the FlashPort, and stops at the terminate flag, which whoever cancels sets (from any
// thread) and the run only reads.

#include <atomic>
#include <cstdint>
#include <span>

#include "Backup.h"
#include "BuiltInLoader.h"
#include "FlashParams.h"
#include "TwoStageUpgrade.h"
#include "Upgrade.h"

namespace vindle {

// The worker's body: the backup for mode 1, else the upgrade, in two stages under SwMode;
// then the link is flushed (the two-stage upgrade flushes it itself).
void RunFlash(const FlashParams& params, FlashPort& port, FlashReport& report,
              const std::atomic<bool>& terminate, FlashSession& session,
              const FlashTimings& timings = {},
              std::span<const std::uint8_t> loader = BuiltInLoaderImage());

}  // namespace vindle
