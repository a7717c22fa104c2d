#pragma once
// The flash chips the tool knows: ids, size and the name written to the flash log. The last
// row stands for a chip that is not listed.

#include <array>
#include <cstdint>
#include <string_view>

namespace vindle {

struct FlashChipInfo {
    std::uint8_t ManuId;
    std::uint8_t DevId;
    std::uint32_t Size;     // bytes
    std::string_view Name;  // at most 39 characters
};

inline constexpr int kFlashChipRows = 152;
inline constexpr int kUnknownChip = 151;  // "Unknown Flash Memory", 1 MB

extern const std::array<FlashChipInfo, kFlashChipRows> FlashChipTable;

// The first listed row with both ids; kUnknownChip when none has them.
int FindChip(std::uint8_t ManuId, std::uint8_t DevId);

}  // namespace vindle
