#pragma once
// One flash run without its thread and without its window: the parameters the flash window
// fills, the settings of the run's pauses, and the run bodies. A run reports only through
// FlashReport, uses only the FlashPort, and stops at the terminate flag, which whoever cancels
// sets (from any thread) and the run only reads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "FlashPort.h"
#include "FlashReport.h"
#include "FlashSession.h"

namespace vindle {

inline constexpr std::uint8_t kFlashModeBackup = 1;
inline constexpr std::uint8_t kFlashModeUpgrade = 2;

struct FlashParams {
    bool MultiSegment = true;
    bool Verify = true;
    std::uint8_t Mode = kFlashModeUpgrade;  // 1 backup; any other value upgrade
    bool DirectControl = false;
    std::int32_t CppmKey = 0;  // key record number; 0 none
    // The backup name with its optional range, the image name, or "identify" / "erase".
    std::string FlashFileName;
    // "64 SW mode" as it stood when the run was made: the two-stage upgrade (a backup ignores
    // it).
    bool SwMode = false;
};

// The longest file name a run takes; a longer one is refused before anything is sent.
inline constexpr std::size_t kFlashFileNameMax = 255;
bool FlashFileNameFits(std::string_view name);

struct FlashTimings {
    // The chip's own time for a chip erase before its status is polled.
    std::chrono::milliseconds eraseSettle{5000};
    // The pause of an upgrade after each chip erase call.
    std::chrono::milliseconds erasePause{100};
};

// The backup into the file named by FlashFileName (name, name;start or name;start:end).
void RunBackup(const FlashParams& params, FlashPort& port, FlashReport& report,
               const std::atomic<bool>& terminate, FlashSession& session,
               const FlashTimings& timings = {});

// The upgrade from the image named by FlashFileName, or the "identify" and "erase" runs.
void RunUpgrade(const FlashParams& params, FlashPort& port, FlashReport& report,
                const std::atomic<bool>& terminate, FlashSession& session,
                const FlashTimings& timings = {});

// The worker's body: the backup for mode 1, else the upgrade; then the link is flushed. The
// two-stage upgrade is not built yet: with SwMode an upgrade ends with one error line and
// sends nothing.
void RunFlash(const FlashParams& params, FlashPort& port, FlashReport& report,
              const std::atomic<bool>& terminate, FlashSession& session,
              const FlashTimings& timings = {});

}  // namespace vindle
