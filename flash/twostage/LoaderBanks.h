#pragma once
// The loader image laid out as the 64 KB region that stage 1 programs at flash address 0: the
// image from the first byte on, 0xFF after it.

#include <cstdint>
#include <span>

#include "HeldImage.h"

namespace vindle {

// The largest loader the region holds.
inline constexpr std::size_t kLoaderSizeMax = kChunkSize;

// A loader that can be installed: not empty and no larger than the region.
bool LoaderImageFits(std::span<const std::uint8_t> loader);

// Holds the region as above, the loader's size as the image's size. False when the loader
// does not fit or there is no memory; nothing is then held.
bool LoadLoaderImage(std::span<const std::uint8_t> loader, HeldImage& region);

}  // namespace vindle
