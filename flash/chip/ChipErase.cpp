#include "ChipErase.h"

#include <cstdint>
#include <thread>

namespace vindle {

namespace {

struct BusCycle {
    std::uint32_t address;
    std::uint8_t value;
};

// clang-format off
constexpr BusCycle kEraseCycles[] = {
    {0x555, 0xAA}, {0xAAA, 0x55}, {0x555, 0x80}, {0x555, 0xAA}, {0xAAA, 0x55}, {0x555, 0x10},
};
// clang-format on

constexpr int kAttempts = 6;

}  // namespace

bool EraseChip(FlashLink& link, FlashLog& log, std::chrono::milliseconds settle) {
    log.AddLog("LOG: ", "Erasing....");
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (link.Stopped()) {
            return false;
        }
        if (link.FDirect) {
            for (const BusCycle& cycle : kEraseCycles) {
                link.FData = cycle.value;
                link.WriteFlashByte(cycle.address);
            }
        } else {
            link.SendByte(linkreg::kChipErase);
        }
        std::this_thread::sleep_for(settle);
        if (link.WaitToggle() && link.ReadFlashByte(0) && (link.FData & 0x80) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace vindle
