#pragma once
// The small text conversions of the address, data and send boxes. Texts are 8-bit strings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vindle {

// Hex text to a number, blanks and control characters around it ignored. -1 (all bits set)
// when the text is not one to eight significant hex digits; a value that needs more than
// 32 bits is -1 too, and so is FFFFFFFF itself.
std::int32_t HexToInt(std::string_view text);

// The number HexToInt reads, or empty when it gives -1 for a text that is no hex number
// (FFFFFFFF is a number).
std::optional<std::uint32_t> HexNumber(std::string_view text);

// The value of the first one or two characters read as hex digits; 0 for an empty text.
// No character is refused: anything but 0-9 and A-F counts as (c - 0x57), a signed char.
int HexToByte(std::string_view text);

// Two lower-case hex digits, high half first (the traffic lines of the log).
std::string ByteToHex(std::uint8_t value);

// Upper-case hex, zero-padded on the left to at least `digits` digits.
std::string IntToHex(std::uint32_t value, int digits);

// Drops the blanks and control characters (every character up to 0x20) at both ends.
std::string_view Trim(std::string_view text);

}  // namespace vindle
