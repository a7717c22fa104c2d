#pragma once
// What one flash run is asked to do, as the flash window fills it, and the settings of the
// run's pauses.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace vindle
