#include "BackupRange.h"

namespace vindle {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::uint32_t LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    return negative ? 0u - value : value;
}

}  // namespace

BackupRange ParseBackupName(std::string_view text) {
    BackupRange range;
    const std::size_t semicolon = text.find(';');
    range.name = std::string(text.substr(0, semicolon));
    if (semicolon == std::string_view::npos) {
        return range;
    }
    const std::string_view rest = text.substr(semicolon + 1);
    const std::size_t colon = rest.find(':');
    const std::string_view startText = rest.substr(0, colon);
    if (!startText.empty()) {
        range.start = LeadingNumber(startText);
    }
    if (colon != std::string_view::npos && colon + 1 < rest.size()) {
        range.end = LeadingNumber(rest.substr(colon + 1));
    }
    return range;
}

}  // namespace vindle
