#pragma once
// The set of characters an edit accepts, and the bracketed list text that builds it.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace vindle {

// A set of the 256 byte values.
class CharSet {
public:
    bool Empty() const { return bits_.none(); }
    bool Contains(std::uint8_t c) const { return bits_.test(c); }
    void Add(std::uint8_t c) { bits_.set(c); }
    // Every value from `first` through `last`; nothing when `first` is the greater.
    void AddRange(std::uint8_t first, std::uint8_t last);
    bool operator==(const CharSet&) const = default;

private:
    std::bitset<256> bits_;
};

// Stored in place of a text that is not a bracketed list; "á" is the byte 0xE1.
inline constexpr std::string_view kInvalidFormat = "Formato inv\xE1lido";

// The `ValidChars` setting: its text and the set that every accepted text has added to.
class ValidChars {
public:
    // The text as last set, or its rejected form.
    const std::string& Text() const { return text_; }
    const CharSet& Set() const { return set_; }

    // A text equal to the current one changes nothing. A bracketed list adds its characters
    // to the set, which never shrinks; any other text is stored behind kInvalidFormat.
    void Assign(std::string_view value);

    // True when a typed key passes: an empty set accepts every key, backspace always passes.
    bool Accepts(std::uint8_t key) const;

private:
    std::string text_ = "[]";  // as set at construction, without parsing
    CharSet set_;
};

// Adds the characters that a bracketed list text names to `set`; the text must begin with
// "[" and end with "]".
void AddListedChars(std::string_view list, CharSet& set);

}  // namespace vindle
