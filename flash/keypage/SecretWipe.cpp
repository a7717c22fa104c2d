#include "SecretWipe.h"

namespace vindle {

void WipeSecret(std::span<std::byte> bytes) {
    volatile std::byte* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = std::byte{0};
}

}  // namespace vindle
