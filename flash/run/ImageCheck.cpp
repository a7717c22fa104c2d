#include "ImageCheck.h"

#include <algorithm>
#include <utility>

#include "FlashErrors.h"
#include "FlashLog.h"

namespace vindle {

namespace {

constexpr std::uint64_t kPiece = 0x10000;

}  // namespace

ImageVerdict ReadImage(const ImageFile& file, const std::atomic<bool>& terminate, HeldImage& held) {
    held.Release();
    // Measured once: bytes that come later are not part of the image.
    const std::uint64_t size = file.Size();
    if (size > kImageSizeMax) {
        return ImageVerdict::TooLarge;
    }
    if (!held.Reserve(size)) {
        return ImageVerdict::NoMemory;
    }
    const std::span<std::uint8_t> bytes = held.Image();
    for (std::uint64_t offset = 0; offset < size; offset += kPiece) {
        if (terminate.load()) {
            held.Release();
            return ImageVerdict::Cancelled;
        }
        const std::size_t want = static_cast<std::size_t>(std::min(kPiece, size - offset));
        if (file.Read(offset, bytes.data() + offset, want) != static_cast<long>(want)) {
            held.Release();
            return ImageVerdict::Unreadable;
        }
    }
    return ImageVerdict::Ok;
}

ImageCheck CheckImage(const ImageFile& file, std::optional<std::uint32_t> chipSize,
                      const std::atomic<bool>& terminate, HeldImage& held) {
    const ImageVerdict read = ReadImage(file, terminate, held);
    if (read != ImageVerdict::Ok) {
        return {read};
    }
    if (held.Size() == 0) {
        return {ImageVerdict::Empty};
    }
    const std::span<const std::uint8_t> bytes = std::as_const(held).Image();
    if (chipSize && *chipSize < bytes.size()) {
        const auto data = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(*chipSize),
                                       bytes.end(), [](std::uint8_t b) { return b != 0xFF; });
        if (data != bytes.end()) {
            const auto at = static_cast<std::uint64_t>(data - bytes.begin());
            held.Release();
            return {ImageVerdict::DataBeyondChip, at};
        }
    }
    return {};
}

bool OpenAndCheckImage(const std::string& name, std::optional<std::uint32_t> chipSize,
                       const std::atomic<bool>& terminate, FlashLog& log, HeldImage& held) {
    ImageFile file;
    if (!file.Open(name)) {
        log.Fail(feOpenInput);
        return false;
    }
    const ImageCheck check = CheckImage(file, chipSize, terminate, held);
    switch (check.verdict) {
        case ImageVerdict::Ok:
            return true;
        case ImageVerdict::Empty:
        case ImageVerdict::Unreadable:
            log.Fail(feReadInput);
            return false;
        case ImageVerdict::NoMemory:
            log.Fail(feAllocate);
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
