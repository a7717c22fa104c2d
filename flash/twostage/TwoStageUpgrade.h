#pragma once
// The two-stage upgrade run: stage 1 installs the loader, stage 2 sends it the image.

#include <atomic>
#include <cstdint>
#include <span>

#include "BuiltInLoader.h"
#include "FlashParams.h"
#include "FlashPort.h"
#include "FlashReport.h"
#include "FlashSession.h"

namespace vindle {

// The two-stage upgrade: the loader installed in the first 64 KB of the flash, the player
// restarted by the user, the image sent to the loader. The names "identify" and "erase" and
// the key page are handled by the first stage alone. The link is flushed once the image has
// been sent; the earlier ends return at once.
void RunTwoStageUpgrade(const FlashParams& params, FlashPort& port, FlashReport& report,
                        const std::atomic<bool>& terminate, FlashSession& session,
                        const FlashTimings& timings = {},
                        std::span<const std::uint8_t> loader = BuiltInLoaderImage());

}  // namespace vindle
