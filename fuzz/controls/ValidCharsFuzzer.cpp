// Feeds byte strings to the ValidChars setting, several settings per input: each setting is
// a length byte followed by that many bytes. Checks that the set never shrinks and that the
// stored text is the value itself or its marked form.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "CharSet.h"

namespace {

bool Covers(const vindle::CharSet& bigger, const vindle::CharSet& smaller) {
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<std::uint8_t>(c);
        if (smaller.Contains(b) && !bigger.Contains(b)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vindle::ValidChars chars;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        const std::string value(reinterpret_cast<const char*>(data + at + 1), length);
        at += 1 + length;

        const vindle::CharSet before = chars.Set();
        const std::string previousText = chars.Text();
        chars.Assign(value);
        if (!Covers(chars.Set(), before)) {
            __builtin_trap();
        }
        const bool list = value.size() >= 2 && value.front() == '[' && value.back() == ']';
        const std::string expected =
            value == previousText ? previousText
                                  : (list ? value : std::string(vindle::kInvalidFormat) + value);
        if (chars.Text() != expected || (!list && value != previousText && chars.Set() != before)) {
            __builtin_trap();
        }
    }
    return 0;
}
