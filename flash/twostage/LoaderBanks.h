#pragma once
// The loader image laid out as the 64 KB region that stage 1 programs at flash address 0: two
// 32 KB banks filled with 0xFF, the image from the first byte of bank 0 on.

#include <cstdint>
#include <span>

#include "ImageChunk.h"

namespace vindle {

// The largest loader the region holds.
inline constexpr std::size_t kLoaderSizeMax = kChunkSize;

// A loader that can be installed: not empty and no larger than the region.
bool LoaderImageFits(std::span<const std::uint8_t> loader);

// Fills the chunk's two banks as above; FFileSize is the loader's size, FChunkSize 65,536.
// False when a bank cannot be allocated (nothing is then held) or the loader does not fit.
bool LoadLoaderImage(std::span<const std::uint8_t> loader, ImageChunk& chunk);

}  // namespace vindle
