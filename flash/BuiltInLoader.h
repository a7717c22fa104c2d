#pragma once
// The loader program built into the tool, which the two-stage upgrade installs in the
// player's flash.

#include <cstdint>
#include <span>

namespace vindle {

// Empty while the program carries no loader: a two-stage upgrade of an image then refuses to
// start, before anything is erased.
std::span<const std::uint8_t> BuiltInLoaderImage();

}  // namespace vindle
