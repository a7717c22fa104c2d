#include "IntegerText.h"

namespace vindle {

namespace {

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    }
    // A letter is a digit only in base 16: 'A' is 10, which base 10 turns into -1.
    return value < base ? value : -1;
}

bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::optional<std::int32_t> StrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Nothing is left after the blanks, sign or prefix, as in "-", "$" or "0x".
    if (i == text.size()) {
        return std::nullopt;
    }
    // Decimal may reach 2^31 for the most negative value; hex may use all 32 bits.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        int digit = DigitValue(text[i], base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > limit) {
            return std::nullopt;
        }
    }
    auto bits = static_cast<std::uint32_t>(value);
    if (negative) {
        // For "-2147483648" this maps 0x80000000 to itself, the lowest value. Hex wraps:
        // "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1.
        bits = 0u - bits;
    }
    return static_cast<std::int32_t>(bits);
}

namespace {

struct LeadingNumber {
    bool negative = false;
    std::uint32_t bits = 0;  // the digits modulo 2^32
    bool fits = true;        // the value fits a signed 32-bit integer
};

LeadingNumber ReadLeadingDecimal(std::string_view text) {
    LeadingNumber number;
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        number.negative = text[i] == '-';
        ++i;
    }
    const std::uint64_t limit = number.negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint32_t>(text[i] - '0');
        number.bits = number.bits * 10u + digit;
        if (number.fits) {
            value = value * 10u + digit;
            number.fits = value <= limit;
        }
    }
    if (number.negative) {
        number.bits = 0u - number.bits;
    }
    return number;
}

}  // namespace

std::int32_t LeadingDecimal(std::string_view text) {
    return static_cast<std::int32_t>(ReadLeadingDecimal(text).bits);
}

std::optional<std::int32_t> FittingLeadingDecimal(std::string_view text) {
    const LeadingNumber number = ReadLeadingDecimal(text);
    if (!number.fits) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number.bits);
}

}  // namespace vindle
