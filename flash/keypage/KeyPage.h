#pragma once
// The CPPM key page: one key file record enciphered with DES under a key drawn for this page,
// the key stored bit-reversed beside it, every other byte random (0 to 254), so the page is
// never blank. The layout is in KeyPageLayout.h and docs/key-page.md.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "KeyFile.h"
#include "KeyPageLayout.h"
#include "KeyPageRandom.h"

namespace vindle {

// Bit 0 and bit 7 change places, likewise 1 and 6, 2 and 5, 3 and 4.
std::uint8_t ReverseBits(std::uint8_t byte);

// Seeds `random` with now() (as srand(time) would: the seconds taken modulo 2^32), draws the 8
// different key bytes (each next value modulo 255, redrawn while it repeats an earlier byte;
// the last one also while it would complete a weak or semi-weak DES key), then the 256 page
// bytes likewise, and places key and record by the shift byte. Two pages built with the same
// seconds are equal.
KeyPage BuildKeyPage(const KeyRecordField& field, RandomSource& random, const SecondsSource& now);

struct KeyPageBuild {
    KeyPageError error = KeyPageError::None;
    std::optional<KeyPage> page;  // set exactly when error is None
};

// The whole key-page branch: reads record `record` and builds its page; on any failure nothing
// is built. The overloads without sources use the system clock and a fresh RunTimeRandom.
KeyPageBuild BuildKeyPageFromFile(const std::string& path, int record, RandomSource& random,
                                  const SecondsSource& now);
KeyPageBuild BuildKeyPageFromFile(const std::string& path, int record);
KeyPageBuild BuildKeyPageFromBytes(std::span<const std::uint8_t> file, int record,
                                   RandomSource& random, const SecondsSource& now);

}  // namespace vindle
