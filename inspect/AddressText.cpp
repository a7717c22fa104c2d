#include "AddressText.h"

#include "HexText.h"
#include "IntegerText.h"

namespace vindle {

namespace {

// The parts between runs of the separator, leading and trailing ones ignored; at most
// maxParts are taken.
int SplitParts(std::string_view text, char separator, std::string_view* parts, int maxParts) {
    int count = 0;
    std::size_t pos = 0;
    while (count < maxParts) {
        pos = text.find_first_not_of(separator, pos);
        if (pos == std::string_view::npos) {
            break;
        }
        std::size_t end = text.find(separator, pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        parts[count++] = text.substr(pos, end - pos);
        pos = end;
    }
    return count;
}

}  // namespace

std::optional<std::uint32_t> ParseFourByteAddress(std::string_view text) {
    std::string_view parts[4];
    if (SplitParts(text, ',', parts, 4) < 4) {
        return std::nullopt;
    }
    // Each number is shifted whole, so one above 255 spills into the bytes above its own.
    std::uint32_t address = 0;
    for (int i = 0; i < 4; ++i) {
        address |= static_cast<std::uint32_t>(LeadingDecimal(parts[i])) << (8 * (3 - i));
    }
    return address;
}

std::optional<std::uint32_t> ParseDottedAddress(std::string_view text) {
    std::string_view parts[2];
    if (SplitParts(text, '.', parts, 2) < 2) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(LeadingDecimal(parts[0])) << 8 |
           static_cast<std::uint32_t>(LeadingDecimal(parts[1]));
}

std::optional<AddressRequest> ResolveAddress(AddressUse use, std::string_view text, int typeIndex) {
    const bool hasComma = text.find(',') != std::string_view::npos;
    // The comma alone decides the four-byte write, also when the address was dotted.
    const bool fourByte = use == AddressUse::Write && hasComma;
    if (text.find('.') != std::string_view::npos) {
        if (typeIndex != kDottedTypeIndex) {
            return std::nullopt;
        }
        auto address = ParseDottedAddress(text);
        if (!address) {
            return std::nullopt;
        }
        return AddressRequest{*address, fourByte};
    }
    if (fourByte) {
        auto address = ParseFourByteAddress(text);
        if (!address) {
            return std::nullopt;
        }
        return AddressRequest{*address, true};
    }
    const auto number = HexNumber(text);
    return AddressRequest{number.value_or(0xFFFFFFFFu), false, !number};
}

}  // namespace vindle
