#pragma once
// The upgrade run from an image file, with the "identify" and "erase" runs and the key page.

#include <atomic>

#include "FlashParams.h"
#include "FlashPort.h"
#include "FlashReport.h"
#include "FlashSession.h"
#include "KeyPageRandom.h"

namespace vindle {

// The upgrade from the image named by FlashFileName, or the "identify" and "erase" runs; with a
// CppmKey the key page of that record of the key file named by FlashFileName, built with
// `keySources`.
void RunUpgrade(const FlashParams& params, FlashPort& port, FlashReport& report,
                const std::atomic<bool>& terminate, FlashSession& session,
                const FlashTimings& timings = {}, const KeyPageSources& keySources = {});

}  // namespace vindle
