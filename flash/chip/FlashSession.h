#pragma once
// What flash runs hand on to later runs while the program runs.

#include <array>
#include <cstdint>

namespace vindle {

struct FlashSession {
    // The table row of the chip last identified; row 0 until a chip is found.
    int FlashChipIndex = 0;
    // The chip's last 256-byte page, read before an upgrade erases the chip.
    std::array<std::uint8_t, 256> LastPage{};
};

}  // namespace vindle
