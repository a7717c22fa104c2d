#pragma once
// The value of a reply frame as the windows show it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vindle {

// The payload's bytes as one 32-bit value, upper-case hex with two digits per received byte.
// firstIsMostSignificant: the first received byte is the most significant (else the last).
// With more than four bytes the ones taken first fall out of the 32 bits.
std::string ReplyValueText(const std::uint8_t* payload, std::size_t count,
                           bool firstIsMostSignificant);

}  // namespace vindle
