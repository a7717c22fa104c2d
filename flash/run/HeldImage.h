#pragma once
// An image held in memory whole, read once: what a run programs, whatever becomes of its file
// afterwards. Its bytes run on with 0xFF up to a whole number of 64 KB chunks, so that the
// chunks and the loader's frames are views into it and nothing is copied per chunk.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vindle {

// The link carries 24 address bits.
inline constexpr std::uint64_t kImageSizeMax = 0x1000000;
inline constexpr std::uint32_t kChunkSize = 0x10000;

class HeldImage {
public:
    // Room for an image of `size` bytes (kImageSizeMax at most), every byte 0xFF; false, with
    // nothing held, when it is larger or there is no memory.
    bool Reserve(std::uint64_t size);
    void Release();

    std::uint64_t Size() const { return size_; }
    // The image's own bytes, to be filled once reserved.
    std::span<std::uint8_t> Image() { return {bytes_.data(), static_cast<std::size_t>(size_)}; }
    std::span<const std::uint8_t> Image() const {
        return {bytes_.data(), static_cast<std::size_t>(size_)};
    }
    // `count` bytes from `offset`, the 0xFF after the image included; empty when they reach
    // past the last whole chunk.
    std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::size_t count) const;

private:
    std::vector<std::uint8_t> bytes_;  // a whole number of chunks
    std::uint64_t size_ = 0;
};

}  // namespace vindle
