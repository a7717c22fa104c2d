#pragma once
// The image read through once before the chip is erased: a file that cannot be read whole, or
// that holds data a listed chip has no room for, must leave the flash as it is.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "ImageFile.h"

namespace vindle {

class FlashLog;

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

// Opens the image and checks it as above; when it cannot be used, the run's failure line is
// logged (codes 2 and 4, the cancel, or the line naming the size) and the answer is false.
bool OpenAndCheckImage(ImageFile& file, const std::string& name,
                       std::optional<std::uint32_t> chipSize, const std::atomic<bool>& terminate,
                       FlashLog& log);

}  // namespace vindle
