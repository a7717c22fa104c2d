#include "HexToken.h"

#include "HexText.h"

namespace vindle {

namespace {

// One character as a hex digit, -1 when it is none.
int DigitValue(char c) {
    return HexToInt(std::string_view(&c, 1));
}

}  // namespace

int HexByteValue(std::string_view token) {
    const int first = token.empty() ? -1 : DigitValue(token[0]);
    if (first < 0) {
        return 0;
    }
    if (token.size() < 2 || token[1] == '\0') {
        return first;
    }
    const int second = DigitValue(token[1]);
    return second < 0 ? 0 : first * 16 + second;
}

bool IsTokenSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace vindle
