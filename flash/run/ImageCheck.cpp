#include "ImageCheck.h"

#include <vector>

#include "FlashErrors.h"
#include "FlashLog.h"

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
        if (got < 0 || (static_cast<std::uint64_t>(got) < piece.size() &&
                        offset + static_cast<std::uint64_t>(got) < size)) {
            return {ImageVerdict::Unreadable};
        }
        for (long i = 0; chipSize && i < got; ++i) {
            const std::uint64_t at = offset + static_cast<std::uint64_t>(i);
            if (at >= *chipSize && piece[static_cast<std::size_t>(i)] != 0xFF) {
                return {ImageVerdict::DataBeyondChip, at};
            }
        }
    }
    return {};
}

bool OpenAndCheckImage(ImageFile& file, const std::string& name,
                       std::optional<std::uint32_t> chipSize, const std::atomic<bool>& terminate,
                       FlashLog& log) {
    if (!file.Open(name)) {
        log.Fail(feOpenInput);
        return false;
    }
    const ImageCheck check = CheckImage(file, chipSize, terminate);
    switch (check.verdict) {
        case ImageVerdict::Ok:
            return true;
        case ImageVerdict::Empty:
        case ImageVerdict::Unreadable:
            log.Fail(feReadInput);
            return false;
        case ImageVerdict::Cancelled:
            log.Fail(feTerminate);
            return false;
        case ImageVerdict::TooLarge:
            log.FailWith("image larger than the 16 MB the link can address, nothing erased!");
            return false;
        case ImageVerdict::DataBeyondChip:
            log.FailWith("image has data at " + std::to_string(check.offset) +
                         ", beyond the chip's " + std::to_string(chipSize.value_or(0)) +
                         " bytes; nothing erased!");
            return false;
    }
    return false;
}

}  // namespace vindle
