/*
 * Converts between hex text and numbers. HexNumber trims the text and refuses bad digits and
 * overflow, and HexToInt folds that refusal into -1; HexToByte checks nothing and takes the first
 * two characters as they are. The two writers differ in letter case and in padding.
 */
#include "HexText.h"

namespace vindle {

namespace {

int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return text;
}

std::optional<std::uint32_t> HexNumber(std::string_view text) {
    text = Trim(text);
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = HexDigit(static_cast<unsigned char>(c));
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digit);
        // Tested after each digit, so value stays far below the 64-bit limit however long the text
        // is. Leading zeros do no harm: "0000000012" gives 18.
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

std::int32_t HexToInt(std::string_view text) {
    return static_cast<std::int32_t>(HexNumber(text).value_or(0xFFFFFFFFu));
}

int HexToByte(std::string_view text) {
    auto value = [](char ch) {
        int c = static_cast<signed char>(ch);
        if (c >= '0' && c <= '9')
            return c - 0x30;
        if (c >= 'A' && c <= 'F')
            return c - 0x37;
        // Lower-case letters land here with everything else: "1f" gives 1 * 16 + 15 = 31, while
        // "G" gives 0x47 - 0x57 = -16, so the result may lie outside 0 to 255.
        return c - 0x57;
    };
    if (text.empty()) {
        return 0;
    }
    int result = value(text[0]);
    if (text.size() >= 2) {
        result = result * 16 + value(text[1]);
    }
    return result;
}

std::string ByteToHex(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string IntToHex(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Runs at least once, so 0 gives "0". 0x1A2 with 4 digits becomes "01A2", while 0x12345 with 4
    // is not cut.
    do {
        text.insert(text.begin(), kDigits[value & 0x0F]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(text.size()) < digits) {
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    }
    return text;
}

}  // namespace vindle
