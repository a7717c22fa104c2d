#pragma once
// Clearing memory that held a key or a key record, in a way the compiler keeps.

#include <cstddef>
#include <span>

namespace vindle {

void WipeSecret(std::span<std::byte> bytes);

}  // namespace vindle
