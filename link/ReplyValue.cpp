#include "ReplyValue.h"

#include "HexText.h"

namespace vindle {

std::string ReplyValueText(const std::uint8_t* payload, std::size_t count,
                           bool firstIsMostSignificant) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t b = firstIsMostSignificant ? payload[k] : payload[count - 1 - k];
        value = (value << 8) + b;
    }
    return IntToHex(value, static_cast<int>(2 * count));
}

}  // namespace vindle
