#include "PrintMessage.h"

#include <algorithm>

#include "HexText.h"

namespace vindle {

std::string PrintTimeStamp(const PrintTime& time) {
    std::string stamp = "(";
    stamp += time.localeTime;
    stamp += '.';
    stamp += std::to_string(time.milliseconds);
    stamp += ')';
    return stamp;
}

std::string PrintMessageText(std::span<const std::uint8_t> payload, bool printIsText,
                             const std::optional<PrintTime>& stamp) {
    std::string text = stamp ? PrintTimeStamp(*stamp) : std::string{};
    if (printIsText) {
        const auto end = std::find(payload.begin(), payload.end(), std::uint8_t{0});
        text.append(payload.begin(), end);
        return text;
    }
    text.reserve(text.size() + payload.size() * 3);
    for (std::uint8_t byte : payload) {
        text += IntToHex(byte, 2);
        text += ' ';
    }
    return text;
}

}  // namespace vindle
