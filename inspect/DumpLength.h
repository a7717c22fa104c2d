#pragma once
// The length of a dump as the length box asks for it: whole groups of four bytes, at least
// one group, never more than the buffer holds.

#include <cstdint>
#include <string_view>

namespace vindle {

inline constexpr std::int32_t kDumpCapacity = 10240;  // entries of the dump buffer
inline constexpr std::int32_t kDefaultDumpLength = 256;

// Rounded up to a multiple of 4; 0 or less becomes 256; above the buffer's 10240 becomes
// 10240 (the box then shows 10240).
std::int32_t NormalDumpLength(std::int32_t requested);

// The length after Start reads the box: an empty box keeps `current`; any other text is read
// by the platform's integer conversion and made a normal length. Throws EConvertError
// ("'%s' is not a valid integer value") when the text is not an integer.
std::int32_t DumpLengthFromText(std::string_view text, std::int32_t current);

}  // namespace vindle
