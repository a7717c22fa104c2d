#pragma once
// The address box's three forms as Read and Write take them: dotted ("3.17", a page and an
// offset for DRAM (BYTE)), four-byte ("1,2,3,4", Write only) and plain hex.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vindle {

enum class AddressUse { Read, Write };

// What Read or Write sends once the address text is parsed.
struct AddressRequest {
    std::uint32_t address;
    bool fourByte;  // Write only: send atFourByte with this address instead of the selected type
    // A plain text that is no hex number ("3F-1"): a read goes to -1, all bits set; a write
    // is refused, since nothing may be written to an address the user did not type.
    bool notHex = false;
};

// The raw type index (of the radio group, -1 for none) that alone accepts the dotted form.
inline constexpr int kDottedTypeIndex = 6;

// Four comma-separated decimal numbers combined as a<<24 | b<<16 | c<<8 | d (not masked);
// empty when fewer than four parts. A point in the text is not looked at.
std::optional<std::uint32_t> ParseFourByteAddress(std::string_view text);

// Two point-separated decimal numbers combined as major<<8 | minor (not masked); empty when
// a number is missing (".", "12.", ".5").
std::optional<std::uint32_t> ParseDottedAddress(std::string_view text);

// The address of a Read or Write, or empty when the operation ends silently: a dotted text
// with another type index than 6 or a missing number, a four-byte text of fewer than four
// parts on Write. Any other text is hex (HexToInt; -1 and notHex when it is not hex). The
// emptiness of the box is checked before, by the window.
std::optional<AddressRequest> ResolveAddress(AddressUse use, std::string_view text, int typeIndex);

}  // namespace vindle
