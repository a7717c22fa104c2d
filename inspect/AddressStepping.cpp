#include "AddressStepping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "HexText.h"

namespace vindle {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest leading decimal floating-point number (C's strtod without its hex, infinity
// and NaN forms, and without regard to the locale), 0 when the text does not start with one.
double LeadingFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    // Decimal position of the first significant digit, to tell huge and tiny numbers apart
    // before they reach the conversion.
    long magnitude = 0;
    bool significant = false;
    std::size_t digits = 0;
    long position = -1;
    while (i < text.size() && IsDigit(text[i])) {
        ++position;
        if (!significant && text[i] != '0') {
            significant = true;
            magnitude = -position;
        }
        ++i, ++digits;
    }
    magnitude += position;
    if (i < text.size() && text[i] == '.') {
        ++i;
        long fraction = 0;
        while (i < text.size() && IsDigit(text[i])) {
            --fraction;
            if (!significant && text[i] != '0') {
                significant = true;
                magnitude = fraction;
            }
            ++i, ++digits;
        }
    }
    if (digits == 0 || !significant) {
        return 0.0;
    }
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            long exponent = 0;
            for (; j < text.size() && IsDigit(text[j]); ++j) {
                exponent = std::min(exponent * 10 + (text[j] - '0'), 100000L);
            }
            magnitude += negativeExponent ? -exponent : exponent;
            end = j;
        }
    }
    // Far outside single precision either way; the conversion below would fail on some.
    if (magnitude > 60) {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (magnitude < -60) {
        return negative ? -0.0 : 0.0;
    }
    double value = 0.0;
    std::from_chars(text.data() + start, text.data() + end, value);
    return negative ? -value : value;
}

// Rounds a double to single precision the way the hardware does, without the undefined
// conversion of a value beyond float's range.
float ToSingle(double value) {
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (std::isnan(value)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (value >= kRoundsToInfinity) {
        return std::numeric_limits<float>::infinity();
    }
    if (value <= -kRoundsToInfinity) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

}  // namespace

std::string StepDottedAddress(std::string_view text, StepDirection direction) {
    float v = ToSingle(LeadingFloat(text));
    const double wide = v;
    if (direction == StepDirection::Up) {
        const float f = ToSingle((wide + 0.01) - std::floor(wide));
        v = f > 0.32 ? ToSingle(std::ceil(wide) + 0.01) : ToSingle(wide + 0.01);
    } else {
        v = wide - std::floor(wide) > 0.01 ? ToSingle(wide - 0.01) : ToSingle(wide - 1 + 0.31);
    }
    if (v < 0) {
        v = 0;
    }
    // "%2.2f", but free of the locale's decimal separator.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(v),
                                std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string StepHexAddress(std::string_view text, StepDirection direction, int typeIndex) {
    const std::uint32_t step = (typeIndex == 4 || typeIndex == 5 || typeIndex == 7) ? 4u : 1u;
    auto address = static_cast<std::uint32_t>(HexToInt(text));
    address = direction == StepDirection::Up ? address + step : address - step;
    return IntToHex(address, 8);
}

std::optional<std::string> StepAddress(std::string_view text, StepDirection direction,
                                       int typeIndex) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.find('.') != std::string_view::npos) {
        return StepDottedAddress(text, direction);
    }
    return StepHexAddress(text, direction, typeIndex);
}

}  // namespace vindle
