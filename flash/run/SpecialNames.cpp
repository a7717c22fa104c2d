#include "SpecialNames.h"

#include <algorithm>

namespace vindle {

bool IsSpecialName(std::string_view name, std::string_view special) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(name.begin(), name.end(), special.begin(), special.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace vindle
