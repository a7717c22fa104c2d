#include "BuiltInLoader.h"

#include "LoaderImage.h"

namespace vindle {

std::span<const std::uint8_t> BuiltInLoaderImage() {
    return LoaderImage();
}

}  // namespace vindle
