// Any send box text: the lists stay within one send each and lose no token. A text without
// control characters is also read here on its own, and the lists must carry exactly its
// tokens' bytes in the order typed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "SendBox.h"

namespace {

// A token's byte, read as the send box reads it: one or two characters; "0" to "9" and "A"
// to "F" are hex digits, every other character counts as itself minus 0x57 (a character above
// 0x7F as a negative one); the byte is the low 8 bits.
std::uint8_t TokenByte(std::string_view token) {
    auto value = [](char ch) {
        const int c = static_cast<signed char>(ch);
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return c - 0x57;
    };
    int result = value(token[0]);
    if (token.size() > 1) {
        result = result * 16 + value(token[1]);
    }
    return static_cast<std::uint8_t>(result);
}

// The bytes of a text of printable characters: nothing when it begins with a blank, else the
// byte of every run of non-blanks.
std::vector<std::uint8_t> ExpectedBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    if (!text.empty() && text.front() == ' ') {
        return bytes;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', i), text.size());
        bytes.push_back(TokenByte(text.substr(i, end - i)));
        i = end;
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lists = vindle::SendBoxLists(text);
    std::vector<std::uint8_t> sent;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const bool last = i + 1 == lists.size();
        if (lists[i].empty() || lists[i].size() > vindle::kSendListBytes ||
            (!last && lists[i].size() != vindle::kSendListBytes)) {
            std::abort();
        }
        sent.insert(sent.end(), lists[i].begin(), lists[i].end());
    }
    const bool printable = std::none_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (printable && sent != ExpectedBytes(text)) {
        std::abort();
    }
    return 0;
}
