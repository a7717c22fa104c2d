#include "LoaderBanks.h"

#include <algorithm>
#include <new>

namespace vindle {

bool LoaderImageFits(std::span<const std::uint8_t> loader) {
    return !loader.empty() && loader.size() <= kLoaderSizeMax;
}

bool LoadLoaderImage(std::span<const std::uint8_t> loader, ImageChunk& chunk) {
    chunk.Release();
    if (!LoaderImageFits(loader)) {
        return false;
    }
    try {
        for (auto& bank : chunk.FBanks) {
            bank.assign(kBankSize, 0xFF);
        }
    } catch (const std::bad_alloc&) {
        chunk.Release();
        return false;
    }
    const std::size_t first = std::min<std::size_t>(loader.size(), kBankSize);
    std::copy_n(loader.begin(), first, chunk.FBanks[0].begin());
    std::copy(loader.begin() + static_cast<std::ptrdiff_t>(first), loader.end(),
              chunk.FBanks[1].begin());
    chunk.FFileSize = loader.size();
    chunk.FFilePos = 0;
    chunk.FChunkSize = kChunkSize;
    return true;
}

}  // namespace vindle
