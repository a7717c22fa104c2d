/*
 * Checks how a text is cut into tokens at white space and how a token becomes a byte value. A
 * value comes from at most two hex digits and is 0 when one of them is invalid. When the source
 * runs out, the reader keeps its last token, so Token() still answers after ReadToken has returned
 * false.
 */
#include "HexToken.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vindle {
namespace {

struct ValueCase {
    // A view carries its own length, so a token can hold a NUL in the middle.
    std::string_view token;
    int value;
};

TEST(HexByteValue, OneOrTwoHexDigits) {
    using namespace std::string_view_literals;
    const ValueCase cases[] = {
        {"1", 0x01},
        {"7f", 0x7F},
        {"7F", 0x7F},
        {"G1", 0x00},   // the first character is no digit
        {"ABC", 0xAB},  // characters after the second are ignored
        {"ff", 0xFF},
        {"a", 0x0A},
        {"F", 0x0F},
        {"0", 0x00},
        {"09", 0x09},
        {"1G", 0x00},  // the second character is no digit
        {"1-", 0x00},
        {"-1", 0x00},
        {"", 0x00},
        {"1\0"sv, 0x01},  // a NUL ends the token
        {"\0"sv
         "5",
         0x00},
        {"\x01"
         "5",
         0x00},
        {"\xC3\xA9", 0x00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexByteValue(c.token), c.value) << '"' << c.token << '"';
    }
}

std::vector<std::string> Tokens(std::string_view text, int reads) {
    TextByteSource source(text);
    HexTokenReader reader;
    std::vector<std::string> tokens;
    // The result of ReadToken is ignored on purpose: asking for more reads than there are tokens
    // shows the last one repeated.
    for (int i = 0; i < reads; ++i) {
        reader.ReadToken(source);
        tokens.emplace_back(reader.Token());
    }
    return tokens;
}

TEST(HexTokenReader, RunsBetweenWhiteSpaceAndTheLastOneAgain) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens("1 7f G1 ABC", 6), (V{"1", "7f", "G1", "ABC", "ABC", "ABC"}));
    EXPECT_EQ(Tokens("\t 12\r\n34\v\f56  \r\n", 4), (V{"12", "34", "56", "56"}));
    EXPECT_EQ(Tokens("", 2), (V{"", ""}));
    EXPECT_EQ(Tokens(" \r\n\t", 2), (V{"", ""}));
    EXPECT_EQ(Tokens("a,b;c", 2), (V{"a,b;c", "a,b;c"}));  // only white space separates
}

TEST(HexTokenReader, ALongRunIsOneTokenKeptTo63Characters) {
    const std::string text = "AB" + std::string(198, 'C') + " 12";
    TextByteSource source(text);
    HexTokenReader reader;
    ASSERT_TRUE(reader.ReadToken(source));
    // The run has 200 characters, of which 63 are kept. The other 137 are consumed with it, so the
    // next read finds "12" and not the rest of the run.
    EXPECT_EQ(reader.Token(), "AB" + std::string(61, 'C'));
    EXPECT_EQ(reader.Value(), 0xAB);
    ASSERT_TRUE(reader.ReadToken(source));
    EXPECT_EQ(reader.Token(), "12");
    EXPECT_FALSE(reader.ReadToken(source));
    EXPECT_EQ(reader.Token(), "12");
}

TEST(HexTokenReader, ExactlySixtyThreeAndSixtyFour) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens(std::string(63, '7') + " 1", 2), (V{std::string(63, '7'), "1"}));
    // The 64th character is dropped and does not become a token of its own.
    EXPECT_EQ(Tokens(std::string(64, '7') + " 1", 2), (V{std::string(63, '7'), "1"}));
}

}  // namespace
}  // namespace vindle
