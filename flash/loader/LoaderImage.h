#pragma once
// Our own 8032 program for the two-stage upgrade, built from firmware/ by SDCC at build time.
// Stage 1 programs it from flash address 0 (the rest of the first 64 KB stays 0xFF); after the
// restart the player's 8032 runs it from there, greets the tool and takes the image in frames
// (docs/loader.md). It is written for the simulated player's hardware model.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vindle {

// The 8032's code memory: a loader never exceeds it (the build refuses one that would).
inline constexpr std::size_t kLoaderImageMaxSize = 0x10000;

// The loader's bytes, to be placed at flash address 0.
std::span<const std::uint8_t> LoaderImage();

}  // namespace vindle
