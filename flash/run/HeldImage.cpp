#include "HeldImage.h"

#include <new>

namespace vindle {

bool HeldImage::Reserve(std::uint64_t size) {
    Release();
    if (size > kImageSizeMax) {
        return false;
    }
    const std::uint64_t chunks = (size + kChunkSize - 1) / kChunkSize;
    try {
        bytes_.assign(static_cast<std::size_t>(chunks * kChunkSize), 0xFF);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    size_ = size;
    return true;
}

void HeldImage::Release() {
    std::vector<std::uint8_t>().swap(bytes_);
    size_ = 0;
}

std::span<const std::uint8_t> HeldImage::Bytes(std::uint64_t offset, std::size_t count) const {
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
        return {};
    }
    return std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(offset), count);
}

}  // namespace vindle
