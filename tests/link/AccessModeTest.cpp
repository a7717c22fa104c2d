// Which access mode a command line selects against the three access codes.

#include "AccessMode.h"

#include <gtest/gtest.h>

namespace vindle {
namespace {

struct CodeCase {
    const char* commandLine;
    const char* extendedCode;
    const char* keyCode;
    const char* owlTankerCode;
    bool extended;
    bool extendedExact;
    bool keys;
    bool owlTanker;
};

// A code left empty in the settings locks its mode: no command line, empty or not, matches it.
TEST(AccessMode, AnEmptyCodeNeverMatches) {
    const CodeCase cases[] = {
        {"", "", "AnyQRoads", "OwlTanker", false, false, false, false},
        {"", "quenby", "", "OwlTanker", false, false, false, false},
        {"", "quenby", "AnyQRoads", "", false, false, false, false},
        {"", "", "", "", false, false, false, false},
        {"quenby", "", "", "", false, false, false, false},
        {"quenby", "quenby", "", "", true, true, false, false},
        {"anyqroads", "", "AnyQRoads", "", false, false, true, false},
        {"OWLTANKER", "", "", "OwlTanker", false, false, false, true},
    };
    for (const auto& c : cases) {
        TSettings settings;
        settings.extendedCode = c.extendedCode;
        settings.keyCode = c.keyCode;
        settings.owlTankerCode = c.owlTankerCode;
        const TAccessMode mode(c.commandLine, settings);
        const std::string what = std::string("\"") + c.commandLine + "\" against \"" +
                                 c.extendedCode + "\", \"" + c.keyCode + "\", \"" +
                                 c.owlTankerCode + "\"";
        EXPECT_EQ(mode.Extended(), c.extended) << what;
        EXPECT_EQ(mode.ExtendedExact(), c.extendedExact) << what;
        EXPECT_EQ(mode.Keys(), c.keys) << what;
        EXPECT_EQ(mode.OwlTanker(), c.owlTanker) << what;
    }
}

}  // namespace
}  // namespace vindle
