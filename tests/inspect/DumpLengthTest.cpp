/*
 * Checks how the text of the length box becomes a number of bytes to dump. Numbers are rounded up
 * to whole groups of four and capped at 10240, and a result of 0 or less becomes 256. An empty
 * text keeps the previous length, and text that is no number throws EConvertError.
 */
#include "DumpLength.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Exceptions.h"

namespace vindle {
namespace {

struct LengthCase {
    const char* text;
    // Matters only for an empty text: "0" after 512 gives 256, not 512.
    std::int32_t previous;
    std::int32_t length;
};

TEST(DumpLengthFromText, WholeGroupsAtLeastOneAtMostTheBuffer) {
    const LengthCase cases[] = {
        {"1", 256, 4},          {"2", 256, 4},
        {"3", 256, 4},          {"4", 256, 4},
        {"5", 256, 8},          {"255", 256, 256},
        {"256", 512, 256},      {"257", 256, 260},
        {"0", 512, 256},        {"-1", 512, 256},
        {"-3", 512, 256},       {"-4", 512, 256},
        {"-5", 512, 256},       {"-2147483648", 512, 256},
        {"", 256, 256},    // a fresh window's empty box
        {"", 1024, 1024},  // an empty box keeps what the last dump asked for
        {"10236", 256, 10236},  {"10237", 256, 10240},
        {"10240", 256, 10240},  {"10241", 256, 10240},
        {"100000", 256, 10240}, {"2147483647", 256, 10240},
        {" 20", 256, 20},  // the conversion allows leading blanks
        {"$10", 256, 16},  // and the platform's hex form
        {"+12", 256, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DumpLengthFromText(c.text, c.previous), c.length)
            << '"' << c.text << "\" after " << c.previous;
    }
}

TEST(DumpLengthFromText, NotANumberIsTheConversionError) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "'abc' is not a valid integer value"},
        {"12 ", "'12 ' is not a valid integer value"},
        {"1.5", "'1.5' is not a valid integer value"},
        {"-", "'-' is not a valid integer value"},
        {"2147483648", "'2147483648' is not a valid integer value"},
    };
    for (const auto& [text, message] : cases) {
        try {
            DumpLengthFromText(text, 256);
            // Reached only if the call did not throw. The result itself is of no interest here.
            ADD_FAILURE() << '"' << text << "\" was taken";
        } catch (const EConvertError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(NormalDumpLength, TheBufferBoundsEveryLength) {
    EXPECT_EQ(NormalDumpLength(10240), 10240);
    EXPECT_EQ(NormalDumpLength(10241), 10240);
    EXPECT_EQ(NormalDumpLength(2147483647), 10240);
    // The next multiple of four is 2147483648, one more than 32 bits can hold, so the cap has to
    // apply before the rounding.
    EXPECT_EQ(NormalDumpLength(2147483645), 10240);  // rounding up would pass the top
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // direct literal.
    EXPECT_EQ(NormalDumpLength(-2147483647 - 1), 256);
}

}  // namespace
}  // namespace vindle
