#pragma once
// The log window's send box: its text turned into the bytes sent raw to the player.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vindle {

// One send takes at most this many bytes: one traffic line and one raw send each.
inline constexpr std::size_t kSendListBytes = 20;

// The tokens of the text, each read with HexToByte and kept as a byte (its low 8 bits). A
// token ends at the first blank; the rest is trimmed of blanks and control characters at both
// ends; an empty token ends the text, so a text that begins with a blank gives nothing.
//
// A text of more than kSendListBytes tokens is not cut: its bytes come as several lists of at
// most kSendListBytes each, in the order typed, so that everything the technician typed
// reaches the player and every list still fits one send. No lists when there is no token.
std::vector<std::vector<std::uint8_t>> SendBoxLists(std::string_view text);

}  // namespace vindle
