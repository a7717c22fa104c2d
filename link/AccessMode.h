#pragma once
// The command line and the access mode it selects for the whole run.

#include <array>
#include <string>
#include <string_view>

#include "Settings.h"

namespace vindle {

inline constexpr std::size_t kCommandLineSize = 64;

class TAccessMode {
public:
    // commandLine: the text after the program's name, as one text.
    TAccessMode(std::string_view commandLine, const TSettings& settings);

    // At most 63 characters, zero-terminated. A longer text is cut here and selects no mode.
    const char* CommandLine() const { return commandLine_.data(); }

    // Compares with the access codes, case ignored. An empty code never matches.
    bool Extended() const { return Equals(settings_.extendedCode, CaseRule::Ignored); }
    bool Keys() const { return Equals(settings_.keyCode, CaseRule::Ignored); }
    bool OwlTanker() const { return Equals(settings_.owlTankerCode, CaseRule::Ignored); }
    // The flash window button compares the extended code exactly.
    bool ExtendedExact() const { return Equals(settings_.extendedCode, CaseRule::Counts); }

private:
    enum class CaseRule { Ignored, Counts };
    bool Equals(const std::string& code, CaseRule rule) const;

    std::array<char, kCommandLineSize> commandLine_{};
    bool cut_ = false;
    TSettings settings_;
};

}  // namespace vindle
