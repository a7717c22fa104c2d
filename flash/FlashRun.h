#pragma once
// One flash run without its thread and without its window: the parameters the flash window
// fills, the settings of the run's pauses, and the run bodies. A run reports only through
// FlashReport, uses only the FlashPort, and stops at the terminate flag, which whoever cancels
// sets (from any thread) and the run only reads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "BuiltInLoader.h"

#include "FlashPort.h"
#include "FlashReport.h"
#include "FlashSession.h"
#include "KeyPageRandom.h"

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
    // How long a loader reply may pause between two of its bytes before it counts as ended.
    std::chrono::milliseconds loaderReplyGap{100};
};

// The backup into the file named by FlashFileName (name, name;start or name;start:end).
void RunBackup(const FlashParams& params, FlashPort& port, FlashReport& report,
               const std::atomic<bool>& terminate, FlashSession& session,
               const FlashTimings& timings = {});

// The upgrade from the image named by FlashFileName, or the "identify" and "erase" runs; with a
// CppmKey the key page of that record of the key file named by FlashFileName, built with
// `keySources`.
void RunUpgrade(const FlashParams& params, FlashPort& port, FlashReport& report,
                const std::atomic<bool>& terminate, FlashSession& session,
                const FlashTimings& timings = {}, const KeyPageSources& keySources = {});

// The two-stage upgrade: the loader installed in the first 64 KB of the flash, the player
// restarted by the user, the image sent to the loader. The names "identify" and "erase" and
// the key page are handled by the first stage alone. The link is flushed once the image has
// been sent; the earlier ends return at once.
void RunTwoStageUpgrade(const FlashParams& params, FlashPort& port, FlashReport& report,
                        const std::atomic<bool>& terminate, FlashSession& session,
                        const FlashTimings& timings = {},
                        std::span<const std::uint8_t> loader = BuiltInLoaderImage());

// The worker's body: the backup for mode 1, else the upgrade, in two stages under SwMode;
// then the link is flushed (the two-stage upgrade flushes it itself).
void RunFlash(const FlashParams& params, FlashPort& port, FlashReport& report,
              const std::atomic<bool>& terminate, FlashSession& session,
              const FlashTimings& timings = {},
              std::span<const std::uint8_t> loader = BuiltInLoaderImage());

}  // namespace vindle
