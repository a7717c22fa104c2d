/*
 * Checks how list texts such as "[a..z]" become sets of byte values, and which characters such a
 * set lets through. Describe turns a set into a list of numbers and Expected builds one from
 * ranges, so a failure prints the values that differ. Several tests assign more than one text to
 * the same object, because both its text and its set carry over from one Assign to the next.
 */
#include "CharSet.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace vindle {
namespace {

using Ranges = std::initializer_list<std::pair<int, int>>;

std::string Describe(const CharSet& set) {
    std::string out;
    // The counter is an int because a byte would wrap from 255 to 0 and never end the loop.
    for (int c = 0; c < 256; ++c) {
        if (set.Contains(static_cast<std::uint8_t>(c))) {
            out += std::to_string(c) + ' ';
        }
    }
    return out;
}

CharSet Expected(Ranges ranges) {
    CharSet set;
    for (const auto& [first, last] : ranges) {
        for (int c = first; c <= last; ++c) {
            set.Add(static_cast<std::uint8_t>(c));
        }
    }
    return set;
}

struct ListCase {
    const char* text;
    Ranges accepted;  // inclusive ranges of byte values
};

// An item keeps only its last character, so "[ab]" gives b, and "[1 ,2]" gives the blank and 2. An
// item without a character stands for NUL, which is why "[x,]" adds it and "[.z]" starts there. A
// range from high to low adds nothing. A quote takes the next character literally: in "[',']" the
// first takes the comma and the second the closing bracket.
TEST(ValidChars, ListTextsAddTheirCharacters) {
    const ListCase cases[] = {
        {"[0,1,2,3,4,5,6,7,8,9]", {{'0', '9'}}},
        // The blank before a digit is overwritten by the digit.
        {"[0, 1, 2, 3,4,5,6,7,8,9,A,a,B,b,C,c,D,d,E,e,F,f]", {{'0', '9'}, {'A', 'F'}, {'a', 'f'}}},
        // The last item is a range from NUL through the full stop.
        {"[0,1,2,3,4,5,6,7,8,9,a,b,c,d,e,f,A,B,C,D,E,F,.]",
         {{0x00, 0x2E}, {'0', '9'}, {'A', 'F'}, {'a', 'f'}}},
        {"[a..z]", {{'a', 'z'}}},
        {"[a.z]", {{'a', 'z'}}},
        {"[A..C,x]", {{'A', 'C'}, {'x', 'x'}}},
        {"[.z]", {{0x00, 'z'}}},
        {"[z..a]", {}},
        {"[a..]", {}},  // 'a' through '.', high to low
        {"[ab]", {{'b', 'b'}}},
        {"[1 ,2]", {{' ', ' '}, {'2', '2'}}},
        {"[x,]", {{0x00, 0x00}, {'x', 'x'}}},
        {"[,]", {{0x00, 0x00}}},
        {"[',']", {{',', ','}, {']', ']'}}},
        {"[']]", {{0x00, 0x00}, {']', ']'}}},
        // A quoted dot is a plain character; the next dot starts the range from it.
        {"['.a]", {{'.', 'a'}}},
        {"[\xE1,\xFF]", {{0xE1, 0xE1}, {0xFF, 0xFF}}},
        {"[\x80..\xFF]", {{0x80, 0xFF}}},
    };
    for (const auto& c : cases) {
        ValidChars chars;
        chars.Assign(c.text);
        EXPECT_EQ(chars.Text(), c.text);
        EXPECT_EQ(Describe(chars.Set()), Describe(Expected(c.accepted))) << c.text;
    }
}

TEST(ValidChars, NewControlAndItsOwnEmptyListAcceptEverything) {
    ValidChars chars;
    EXPECT_EQ(chars.Text(), "[]");
    chars.Assign("[]");  // equal to the constructor's text, so not parsed
    EXPECT_TRUE(chars.Set().Empty());
    for (int c = 0; c < 256; ++c) {
        EXPECT_TRUE(chars.Accepts(static_cast<std::uint8_t>(c))) << c;
    }
}

// Here "[]" differs from the stored "[0]", so it is parsed, and its one empty item adds NUL.
TEST(ValidChars, EmptyListAfterAnotherTextAddsNul) {
    ValidChars chars;
    chars.Assign("[0]");
    chars.Assign("[]");
    EXPECT_EQ(Describe(chars.Set()), Describe(Expected({{0x00, 0x00}, {'0', '0'}})));
}

// Assign replaces the text but adds to the set, so the text alone does not tell what is accepted.
TEST(ValidChars, SetOnlyGrows) {
    ValidChars chars;
    chars.Assign("[0]");
    chars.Assign("[1]");
    EXPECT_EQ(chars.Text(), "[1]");
    EXPECT_EQ(Describe(chars.Set()), Describe(Expected({{'0', '1'}})));
}

TEST(ValidChars, TextsThatAreNotListsAreMarkedAndAddNothing) {
    // The brackets must be the very first and last characters; a blank outside them is not
    // trimmed.
    const char* const texts[] = {"abc", "", "[", "]", "[abc", "abc]", " [0]", "[0] "};
    for (const char* text : texts) {
        ValidChars chars;
        // Gives the set a member first, so that a rejected text clearing it would be noticed.
        chars.Assign("[5]");
        chars.Assign(text);
        EXPECT_EQ(chars.Text(), std::string("Formato inv\xE1lido") + text) << '"' << text << '"';
        EXPECT_EQ(Describe(chars.Set()), Describe(Expected({{'5', '5'}}))) << '"' << text << '"';
    }
}

TEST(ValidChars, RejectedTextSetAgainKeepsOneMark) {
    ValidChars chars;
    chars.Assign("abc");
    // The stored text now carries the mark, so "abc" differs from it and is handled again; the
    // mark is put before the new text, not before the stored one.
    chars.Assign("abc");
    EXPECT_EQ(chars.Text(), "Formato inv\xE1lidoabc");
    EXPECT_TRUE(chars.Set().Empty());
}

TEST(ValidChars, NonEmptySetPassesItsCharactersAndBackspace) {
    ValidChars chars;
    chars.Assign("[0,1,2,3,4,5,6,7,8,9]");
    // Backspace is 8 and passes without being listed; carriage return and line feed, 13 and 10, do
    // not.
    const std::pair<int, bool> keys[] = {
        {'0', true}, {'9', true}, {8, true},    {'a', false},  {13, false},
        {10, false}, {0, false},  {' ', false}, {0xE1, false},
    };
    for (const auto& [key, passes] : keys) {
        EXPECT_EQ(chars.Accepts(static_cast<std::uint8_t>(key)), passes) << key;
    }
}

}  // namespace
}  // namespace vindle
