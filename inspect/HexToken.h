#pragma once
// The hex load file: a text of tokens separated by white space, each token one byte in one
// or two hex digits.

#include <array>
#include <cstddef>
#include <string_view>

namespace vindle {

// The value 0 to 255 of a token: its first character a hex digit (either case), else 0; a
// token of one digit is that digit; a second character that is a hex digit makes the byte,
// any other second character gives 0. Later characters are ignored; a NUL ends the token.
int HexByteValue(std::string_view token);

// White space between tokens: blank, tab, line feed, vertical tab, form feed, CR.
bool IsTokenSpace(int c);

// Reads token after token from a source with `int Next()` (a byte, or -1 at the end). The
// token buffer holds 63 characters: a longer run is one token, kept to its first 63
// characters, the rest of the run passed over.
class HexTokenReader {
public:
    static constexpr std::size_t kTokenCapacity = 63;

    // Reads the next token; false when the source holds none, and the token read last (or
    // the empty token) stays.
    template <class Source>
    bool ReadToken(Source& source);

    std::string_view Token() const { return {token_.data(), length_}; }
    int Value() const { return HexByteValue(Token()); }

private:
    std::array<char, kTokenCapacity> token_{};
    std::size_t length_ = 0;
};

// A source over bytes in memory, for a text already read.
class TextByteSource {
public:
    explicit TextByteSource(std::string_view text) : text_(text) {}
    int Next() { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

template <class Source>
bool HexTokenReader::ReadToken(Source& source) {
    int c = source.Next();
    while (c >= 0 && IsTokenSpace(c)) c = source.Next();
    if (c < 0) {
        return false;
    }
    length_ = 0;
    for (; c >= 0 && !IsTokenSpace(c); c = source.Next()) {
        if (length_ < kTokenCapacity) {
            token_[length_++] = static_cast<char>(c);
        }
    }
    return true;
}

}  // namespace vindle
