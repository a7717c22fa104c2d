/*
 * Map texts are loaded into a SymbolList, then names are chosen and the items read back as the
 * combo would list them. Load replaces the symbols and drops the recent names. Choose looks a name
 * up and, on a match, also puts it above the separator, so the expected items depend on which
 * choices came before.
 */
#include "SymbolList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vindle {
namespace {

using Items = std::vector<std::string>;
const std::string kSep = "------------------------";

// The heading is needed: a symbol counts only on a line that follows a CR LF, so one on the first
// line would be missed.
constexpr char kFiveSymbols[] =
    "Symbols\r\n_A 0000000A\r\n_B 0000000B\r\n_C 0000000C\r\n_D 0000000D\r\n_E 0000000E\r\n";

TEST(SymbolList, ChoosingATextGivesTheFirstExactMatch) {
    SymbolList list;
    EXPECT_FALSE(list.Load("x\r\n_main 00012A40\r\n_init 00000100\r\n_init 00000200\r\n").error);
    EXPECT_EQ(list.SymbolCount(), 3);

    auto choice = list.Choose("_init");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->addressText, "00000100");
    EXPECT_EQ(choice->address, 0x100u);

    const char* nothing[] = {"", "_mai", "_main ", "_MAIN", "main", "------------------------"};
    for (const char* text : nothing) {
        EXPECT_FALSE(list.Choose(text)) << '"' << text << '"';
    }
    // The failed choices left no trace: just "_init" stands above the separator, once.
    EXPECT_EQ(list.Items(), (Items{"_init", kSep, "_main", "_init", "_init"}));
}

TEST(SymbolList, AddressesAreEightUpperCaseDigits) {
    SymbolList list;
    // Nine digits still fit 32 bits because the first is zero, and a short value is padded.
    list.Load("x\r\n_a 0ffffffff\r\n_b 00\r\n");
    EXPECT_EQ(list.Choose("_a")->addressText, "FFFFFFFF");
    EXPECT_EQ(list.Choose("_b")->addressText, "00000000");
}

struct RecentCase {
    std::vector<const char*> choices;
    Items top;  // the items above the symbol block
    bool lastSelectsTop;
};

TEST(SymbolList, RecentNamesLatestFirstAtMostFour) {
    // The flag is true when the chosen name was already among the recent ones. After "_A" to "_E"
    // the fifth name has pushed "_A" out, so choosing it again counts as new, while "_B" is still
    // there and moves up.
    const RecentCase cases[] = {
        {{}, {}, false},
        {{"_A"}, {"_A", kSep}, false},
        {{"_A", "_A"}, {"_A", kSep}, true},
        {{"_A", "_B"}, {"_B", "_A", kSep}, false},
        {{"_A", "_B", "_C", "_D", "_E"}, {"_E", "_D", "_C", "_B", kSep}, false},
        {{"_A", "_B", "_C", "_D", "_E", "_C"}, {"_C", "_E", "_D", "_B", kSep}, true},
        {{"_A", "_B", "_C", "_D", "_E", "_B"}, {"_B", "_E", "_D", "_C", kSep}, true},
        {{"_A", "_B", "_C", "_D", "_E", "_A"}, {"_A", "_E", "_D", "_C", kSep}, false},
        {{"_A", "nothing", "_B"}, {"_B", "_A", kSep}, false},
    };
    const Items symbols = {"_A", "_B", "_C", "_D", "_E"};
    for (const auto& c : cases) {
        SymbolList list;
        list.Load(kFiveSymbols);
        bool selectTop = false;
        for (const char* name : c.choices) {
            if (auto choice = list.Choose(name)) {
                selectTop = choice->selectTop;
            }
        }
        Items expected = c.top;
        expected.insert(expected.end(), symbols.begin(), symbols.end());
        EXPECT_EQ(list.Items(), expected);
        // The expected top part includes the separator, which is no recent name.
        EXPECT_EQ(list.RecentCount(), c.top.empty() ? 0 : static_cast<int>(c.top.size()) - 1);
        EXPECT_EQ(selectTop, c.lastSelectsTop);
    }
}

TEST(SymbolList, LoadingAgainRemovesTheRecentNames) {
    SymbolList list;
    list.Load(kFiveSymbols);
    list.Choose("_A");
    list.Choose("_B");
    list.Load("x\r\n_main 00000001\r\n");
    EXPECT_EQ(list.RecentCount(), 0);
    EXPECT_EQ(list.Items(), (Items{"_main"}));
    EXPECT_FALSE(list.Choose("_A"));
}

TEST(SymbolList, AFailedValueKeepsWhatCameBeforeAndItsNameLeadsNowhere) {
    SymbolList list;
    // The blank behind 00000002 makes the conversion fail and ends the load, so "_c" is never
    // reached. "_b" was listed before its value failed: two items, but one symbol.
    const SymbolLoad load = list.Load("x\r\n_a 00000001\r\n_b 00000002 \r\n_c 00000003\r\n");
    EXPECT_EQ(load.error, "'0x00000002 ' is not a valid integer value");
    EXPECT_EQ(list.SymbolCount(), 1);
    EXPECT_EQ(list.Items(), (Items{"_a", "_b"}));
    EXPECT_FALSE(list.Choose("_b"));
    EXPECT_EQ(list.Choose("_a")->addressText, "00000001");
    EXPECT_EQ(list.Items(), (Items{"_a", kSep, "_a", "_b"}));
}

TEST(SymbolList, AFailedNameAlsoListedBeforeTakesTheEarlierAddress) {
    SymbolList list;
    list.Load("x\r\n_a 00000001\r\n_a 00000002 \r\n");
    EXPECT_EQ(list.Items(), (Items{"_a", "_a"}));
    EXPECT_EQ(list.Choose("_a")->address, 1u);
}

TEST(SymbolList, AFileThatCannotBeReadEmptiesTheList) {
    SymbolList list;
    list.Load(kFiveSymbols);
    list.Choose("_A");
    const SymbolLoad load = list.LoadFile("/nonexistent-folder/map.txt");
    // The error reports a failed conversion, so a file that cannot be opened leaves it unset.
    EXPECT_FALSE(load.error);
    EXPECT_EQ(list.SymbolCount(), 0);
    EXPECT_EQ(list.RecentCount(), 0);
    EXPECT_TRUE(list.Items().empty());
}

}  // namespace
}  // namespace vindle
