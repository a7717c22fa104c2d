#pragma once
// Where things lie in a CPPM key file and in the key page the player's firmware reads
// (docs/key-page.md). The page positions are shared with the firmware: never change them.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vindle {

// Key file: records of 204 bytes, numbered from 1, no header; bytes 13 to 188 of a record are
// its field, the only part that is read.
inline constexpr std::size_t KeyRecordSize = 204;
inline constexpr std::size_t KeyRecordFieldOffset = 13;
inline constexpr std::size_t KeyRecordFieldSize = 176;

// Key page: one 256-byte flash page.
inline constexpr std::size_t KeyPageSize = 256;
// The two low bits of this byte give the shift s (0 to 3).
inline constexpr std::size_t KeyPageShiftByte = 0x10;
// The 8 key bytes, each bit-reversed, start at KeyPageBase - s; the 176 enciphered field bytes
// follow them directly.
inline constexpr std::size_t KeyPageBase = 0x40;
inline constexpr std::size_t KeyPageKeySize = 8;

static_assert(KeyPageBase + KeyPageKeySize + KeyRecordFieldSize <= KeyPageSize,
              "key and record fit the page for every shift");
static_assert(KeyPageShiftByte < KeyPageBase - 3, "the key run never covers the shift byte");
static_assert(KeyRecordFieldSize % 8 == 0, "the field is whole DES blocks");

using KeyRecordField = std::array<std::uint8_t, KeyRecordFieldSize>;
using KeyPage = std::array<std::uint8_t, KeyPageSize>;

}  // namespace vindle
