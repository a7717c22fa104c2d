#pragma once
// The dump buffer: one two-digit hex text per byte of the dump, in the order of the memory,
// and how many of them the current dump has stored.

#include <array>
#include <cstdint>
#include <string_view>

#include "DumpLength.h"

namespace vindle {

class DumpBuffer {
public:
    // Entry k: byte k of the dump as two upper-case hex digits, or "" when no dump has
    // stored that position yet. Entries beyond FDumpCount keep what an earlier dump left.
    std::string_view Entry(std::int32_t k) const;

    // One reply's value text, two digits per byte, the byte that arrived last first. Two
    // digits are one entry, eight digits four entries in text order; pieces at or beyond
    // FDumpLength are not stored, and a text of any other length is dropped.
    void StoreReply(std::string_view text);

    // A new dump stores from entry 0 again; the entries themselves stay.
    void Restart();

    // Drops an incomplete last group of four: the dump no longer counts those entries.
    void CutToGroups();

    // Grows with every change of an entry or of FDumpCount, so a drawing can tell whether it
    // is still current.
    std::uint64_t Revision() const { return revision_; }

    // The requested length, a multiple of 4 (NormalDumpLength), and the entries stored by
    // the current dump, 0 to FDumpLength.
    std::int32_t FDumpLength() const { return length_; }
    // Set by Start once the dump has restarted; a count above a new, shorter length is cut.
    void SetLength(std::int32_t length);
    std::int32_t FDumpCount() const { return count_; }

private:
    void Store(std::string_view piece);

    std::array<std::array<char, 2>, kDumpCapacity> entries_{};
    std::array<bool, kDumpCapacity> filled_{};
    std::int32_t length_ = kDefaultDumpLength;
    std::int32_t count_ = 0;
    std::uint64_t revision_ = 0;
};

}  // namespace vindle
