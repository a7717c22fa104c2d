#pragma once
// The two ways the program reads integers from text: the strict conversion of the platform's
// string-to-integer call, and the lenient C-style reading of a number's leading digits.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vindle {

// The platform's integer conversion: leading blanks, an optional sign, then either decimal
// digits or hex digits after "$", "x", "X", "0x" or "0X", and nothing after them. Decimal
// values must fit a signed 32-bit integer; hex values may use all 32 bits (80000000 is the
// most negative value). Empty when the text is not such a number.
std::optional<std::int32_t> StrToInt(std::string_view text);

// The leading decimal number of a text: white space and one sign allowed before the digits,
// which end at the first other character; 0 when there are none. Never fails: digits beyond
// 32 bits wrap around rather than overflow.
std::int32_t LeadingDecimal(std::string_view text);

// The same reading, but empty when the digits do not fit a signed 32-bit integer, for a number
// that must not silently become another.
std::optional<std::int32_t> FittingLeadingDecimal(std::string_view text);

}  // namespace vindle
