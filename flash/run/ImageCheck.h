#pragma once
// The image read once, whole, before the chip is erased, and checked: a file that cannot be
// read whole, or that holds data a listed chip has no room for, must leave the flash as it is.
// What the run then programs is the image as read here, whatever becomes of the file.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "HeldImage.h"
#include "ImageFile.h"

namespace vindle {

class FlashLog;

enum class ImageVerdict { Ok, Empty, Unreadable, TooLarge, DataBeyondChip, Cancelled, NoMemory };

struct ImageCheck {
    ImageVerdict verdict = ImageVerdict::Ok;
    std::uint64_t offset = 0;  // DataBeyondChip: the first byte other than 0xFF past the chip
};

// The file, as large as it is now (kImageSizeMax at most, an empty one too), read whole into
// `held`, with a cancel seen between its 64 KB pieces. Anything but Ok leaves nothing held.
ImageVerdict ReadImage(const ImageFile& file, const std::atomic<bool>& terminate, HeldImage& held);

// ReadImage, then refused when empty or, for a listed chip (`chipSize`), when it holds
// anything but 0xFF past the chip's size; without a size any image up to kImageSizeMax is
// taken. Anything but Ok leaves nothing held.
ImageCheck CheckImage(const ImageFile& file, std::optional<std::uint32_t> chipSize,
                      const std::atomic<bool>& terminate, HeldImage& held);

// Opens the image, reads and checks it as above and closes it; when it cannot be used, the
// run's failure line is logged (codes 2, 4 and 10, the cancel, or the line naming the size)
// and the answer is false.
bool OpenAndCheckImage(const std::string& name, std::optional<std::uint32_t> chipSize,
                       const std::atomic<bool>& terminate, FlashLog& log, HeldImage& held);

}  // namespace vindle
