#pragma once
// The backup run: the chip identified and read out into a file.

#include <atomic>

#include "FlashParams.h"
#include "FlashPort.h"
#include "FlashReport.h"
#include "FlashSession.h"

namespace vindle {

// The backup into the file named by FlashFileName (name, name;start or name;start:end).
void RunBackup(const FlashParams& params, FlashPort& port, FlashReport& report,
               const std::atomic<bool>& terminate, FlashSession& session,
               const FlashTimings& timings = {});

}  // namespace vindle
