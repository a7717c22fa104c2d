#include "ImageCheck.h"

#include <vector>

namespace vindle {

ImageCheck CheckImage(const ImageFile& file, std::optional<std::uint32_t> chipSize,
                      const std::atomic<bool>& terminate) {
    const std::uint64_t size = file.Size();
    if (size == 0) {
        return {ImageVerdict::Empty};
    }
    if (size > kImageSizeMax) {
        return {ImageVerdict::TooLarge};
    }
    std::vector<std::uint8_t> piece(0x10000);
    for (std::uint64_t offset = 0; offset < size; offset += piece.size()) {
        if (terminate.load()) {
            return {ImageVerdict::Cancelled};
        }
        const long got = file.Read(offset, piece.data(), piece.size());
        // A short read is accepted only when it reaches the end of the file. With a size of
        // 0x18000 the second piece may return 0x8000 bytes, while 0x7FFF would mean that data is
        // missing.
        if (got < 0 || (static_cast<std::uint64_t>(got) < piece.size() &&
                        offset + static_cast<std::uint64_t>(got) < size)) {
            return {ImageVerdict::Unreadable};
        }
        for (long i = 0; chipSize && i < got; ++i) {
            const std::uint64_t at = offset + static_cast<std::uint64_t>(i);
            // Erased flash reads as 0xFF, so such padding past the chip's end loses nothing: a 2
            // MB file passes for a 1 MB chip when its second half is all 0xFF.
            if (at >= *chipSize && piece[static_cast<std::size_t>(i)] != 0xFF) {
                return {ImageVerdict::DataBeyondChip, at};
            }
        }
    }
    return {};
}

}  // namespace vindle
