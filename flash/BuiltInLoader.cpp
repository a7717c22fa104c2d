#include "BuiltInLoader.h"

namespace vindle {

std::span<const std::uint8_t> BuiltInLoaderImage() {
    return {};
}

}  // namespace vindle
