#pragma once
// The store of the player's print messages, cut into the lines that the log shows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vindle {

// 1024 lines of at most 127 characters. Line PrintLineIndex() is the one being filled; the
// lines after it are empty and no line holds a line feed.
//
// When a message needs a line beyond the last, the oldest line scrolls out: every line moves
// up by one and the last line is begun anew, so a long session keeps the newest 1024 lines
// and PrintLineIndex() stays at the last line until Clear().
class PrintLines {
public:
    static constexpr int kLineCount = 1024;
    static constexpr std::size_t kLineLength = 127;

    // Merges one message text. Fragments without a line feed are joined on one line while
    // they fit; a line feed ends a line, several in a row make no empty line; a message whose
    // whole length does not fit into the rest of the line begins a new one, and a line that
    // reaches 127 characters goes on in the next. The whole text is merged, however long: it
    // is read in place, never through a copy of limited size.
    void Merge(std::string_view text);

    // The double click on the log: lines 0 to PrintLineIndex() emptied, the index back to 0.
    void Clear();

    int PrintLineIndex() const { return index_; }

    // Line 0 (the oldest) to kLineCount - 1; an index outside gives an empty line.
    std::string_view Line(int index) const;

    // What the log shows: the non-empty lines 0 to PrintLineIndex(), in order. The views stay
    // valid until the next Merge or Clear.
    std::vector<std::string_view> ShownLines() const;

    // The number of ShownLines()[0] in the store's life: the shown lines that have left since
    // it was made, scrolled out or cleared. A number always names the same line, and a line
    // keeps its text, except the last shown one, which may still grow.
    std::uint64_t FirstShownNumber() const { return gone_; }

private:
    struct Slot {
        std::array<char, kLineLength> text;
        std::uint8_t length = 0;
    };

    Slot& Current() { return slots_[Physical(index_)]; }
    std::size_t Physical(int index) const {
        return static_cast<std::size_t>((first_ + index) % kLineCount);
    }
    void Advance();

    std::array<Slot, kLineCount> slots_{};
    int first_ = 0;  // the slot that holds line 0, moved on as the oldest lines scroll out
    int index_ = 0;
    std::uint64_t gone_ = 0;  // shown lines no longer held
};

}  // namespace vindle
