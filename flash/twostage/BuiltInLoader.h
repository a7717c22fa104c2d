#pragma once
// The loader program built into the tool, which the two-stage upgrade installs in the
// player's flash.

#include <cstdint>
#include <span>

namespace vindle {

// The loader built from flash/loader/ (LoaderImage). A run handed an empty loader instead
// refuses a two-stage image upgrade before anything is erased.
std::span<const std::uint8_t> BuiltInLoaderImage();

}  // namespace vindle
