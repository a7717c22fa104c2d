#pragma once
// The image read through once before the chip is erased: a file that cannot be read whole, or
// that holds data a listed chip has no room for, must leave the flash as it is.

#include <atomic>
#include <cstdint>
#include <optional>

#include "ImageFile.h"

namespace vindle {

// The link carries 24 address bits.
inline constexpr std::uint64_t kImageSizeMax = 0x1000000;

enum class ImageVerdict { Ok, Empty, Unreadable, TooLarge, DataBeyondChip, Cancelled };

struct ImageCheck {
    ImageVerdict verdict = ImageVerdict::Ok;
    std::uint64_t offset = 0;  // DataBeyondChip: the first byte other than 0xFF past the chip
};

// chipSize: the size of a listed chip; without it any size up to kImageSizeMax is taken.
ImageCheck CheckImage(const ImageFile& file, std::optional<std::uint32_t> chipSize,
                      const std::atomic<bool>& terminate);

}  // namespace vindle
