#include "FlashRun.h"

namespace vindle {

void RunFlash(const FlashParams& params, FlashPort& port, FlashReport& report,
              const std::atomic<bool>& terminate, FlashSession& session,
              const FlashTimings& timings, std::span<const std::uint8_t> loader) {
    if (params.Mode == kFlashModeBackup) {
        RunBackup(params, port, report, terminate, session, timings);
    } else if (params.SwMode) {
        RunTwoStageUpgrade(params, port, report, terminate, session, timings, loader);
        return;
    } else {
        RunUpgrade(params, port, report, terminate, session, timings);
    }
    // Nothing the player still sends may be read as an answer later.
    port.FlushBuffers();
}

}  // namespace vindle
