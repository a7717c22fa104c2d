#include "LoaderBanks.h"

#include <algorithm>

namespace vindle {

bool LoaderImageFits(std::span<const std::uint8_t> loader) {
    return !loader.empty() && loader.size() <= kLoaderSizeMax;
}

bool LoadLoaderImage(std::span<const std::uint8_t> loader, HeldImage& region) {
    region.Release();
    if (!LoaderImageFits(loader) || !region.Reserve(loader.size())) {
        return false;
    }
    std::copy(loader.begin(), loader.end(), region.Image().begin());
    return true;
}

}  // namespace vindle
