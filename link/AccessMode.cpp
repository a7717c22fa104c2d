#include "AccessMode.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vindle {

TAccessMode::TAccessMode(std::string_view commandLine, const TSettings& settings)
    : settings_(settings) {
    const std::size_t n = std::min(commandLine.size(), kCommandLineSize - 1);
    std::memcpy(commandLine_.data(), commandLine.data(), n);
    commandLine_[n] = '\0';
    cut_ = n < commandLine.size();
}

bool TAccessMode::Equals(const std::string& code, CaseRule rule) const {
    const bool caseCounts = rule == CaseRule::Counts;
    // A code left empty in the settings locks its mode rather than opening it to everyone.
    if (cut_ || code.empty()) {
        return false;
    }
    const std::string_view text(commandLine_.data());
    if (text.size() != code.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(code[i]);
        if (caseCounts ? a != b : std::tolower(a) != std::tolower(b)) {
            return false;
        }
    }
    return true;
}

}  // namespace vindle
