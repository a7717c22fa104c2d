#include "PrintLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vindle {
namespace {

using Texts = std::vector<std::string>;

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// 200 characters that differ along the text, so a misplaced cut shows.
const std::string kLong200 = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += static_cast<char>('!' + i % 90);
    }
    return text;
}();

Texts StoredLines(const PrintLines& store) {
    Texts lines;
    for (int i = 0; i <= store.PrintLineIndex(); ++i) {
        lines.emplace_back(store.Line(i));
    }
    return lines;
}

Texts Shown(const PrintLines& store) {
    Texts lines;
    for (std::string_view line : store.ShownLines()) {
        lines.emplace_back(line);
    }
    return lines;
}

struct MergeCase {
    const char* what;
    Texts messages;
    Texts lines;  // lines 0 to PrintLineIndex, empty ones included
};

TEST(PrintLinesMerge, Cases) {
    const MergeCase cases[] = {
        {"fragments join until a line feed", {"abc", "def\n", "ghi"}, {"abcdef", "ghi"}},
        {"exactly 127 characters fill an empty line; the next message starts a new one",
         {Repeat('a', 127), "b"},
         {Repeat('a', 127), "b"}},
        {"a 200-character text leaves the empty line and continues after 127",
         {kLong200},
         {"", kLong200.substr(0, 127), kLong200.substr(127)}},
        {"several line feeds make no empty line", {"a\n\n\nb"}, {"a", "b"}},
        {"line feeds alone on an empty line do nothing", {"\n\n", "x"}, {"x"}},
        {"a final line feed leaves an empty line to fill", {"abc\n"}, {"abc", ""}},
        {"a line feed at the start ends the previous fragment", {"abc", "\ndef"}, {"abc", "def"}},
        {"a message that does not fit the rest of the line begins a new one",
         {Repeat('a', 100), Repeat('b', 28)},
         {Repeat('a', 100), Repeat('b', 28)}},
        {"a message that just fits the rest of the line joins it",
         {Repeat('a', 100), Repeat('b', 27), "c"},
         {Repeat('a', 100) + Repeat('b', 27), "c"}},
        {"the whole length counts also after a line feed",
         {"abc", Repeat('x', 10) + "\n" + Repeat('y', 120)},
         {"abc", Repeat('x', 10), "", Repeat('y', 120)}},
        {"a line feed right after 127 characters",
         {Repeat('a', 127) + "\nb"},
         {"", Repeat('a', 127), "", "b"}},
        {"a short message with a line feed inside", {"abc", "de\nfg"}, {"abcde", "fg"}},
        {"empty messages change nothing", {"", "ab", ""}, {"ab"}},
    };
    for (const auto& c : cases) {
        auto store = std::make_unique<PrintLines>();
        for (const auto& message : c.messages) {
            store->Merge(message);
        }
        EXPECT_EQ(StoredLines(*store), c.lines) << c.what;
        EXPECT_TRUE(store->Line(store->PrintLineIndex() + 1).empty()) << c.what;

        Texts shown;
        for (const auto& line : c.lines) {
            if (!line.empty()) {
                shown.push_back(line);
            }
        }
        EXPECT_EQ(Shown(*store), shown) << c.what;
    }
}

TEST(PrintLinesClear, EmptiesEveryLineAndStartsAtTheFirst) {
    auto store = std::make_unique<PrintLines>();
    store->Merge("abc\ndef\nghi");
    ASSERT_EQ(store->PrintLineIndex(), 2);
    store->Clear();
    EXPECT_EQ(store->PrintLineIndex(), 0);
    EXPECT_TRUE(store->ShownLines().empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(store->Line(i).empty()) << i;
    }
    store->Merge("jk");
    EXPECT_EQ(Shown(*store), Texts{"jk"});
}

// A store whose lines 0 to count - 1 hold "L0", "L1", ..., each message ending in a line feed.
std::unique_ptr<PrintLines> Numbered(int count) {
    auto store = std::make_unique<PrintLines>();
    for (int n = 0; n < count; ++n) {
        store->Merge("L" + std::to_string(n) + "\n");
    }
    return store;
}

struct BoundaryCase {
    const char* what;
    int numbered;
    std::string last;
    const char* firstShown;
    Texts lastShown;  // the final lines shown, in order
    std::size_t shownCount;
};

TEST(PrintLinesBoundary, OldestLinesScrollOutAtTheLastLine) {
    const BoundaryCase cases[] = {
        {"the last line is filled without scrolling", 1023, "last", "L0", {"L1022", "last"}, 1024},
        {"a line feed on the last line scrolls the oldest out",
         1024,
         "tail",
         "L1",
         {"L1023", "tail"},
         1024},
        {"a long text scrolls once for the empty line and once more after 127",
         1024,
         kLong200,
         "L3",
         {"L1023", kLong200.substr(0, 127), kLong200.substr(127)},
         1023},
        {"many more lines keep the newest", 3000, "end", "L1977", {"L2999", "end"}, 1024},
    };
    for (const auto& c : cases) {
        auto store = Numbered(c.numbered);
        store->Merge(c.last);
        EXPECT_EQ(store->PrintLineIndex(), PrintLines::kLineCount - 1) << c.what;
        const Texts shown = Shown(*store);
        ASSERT_EQ(shown.size(), c.shownCount) << c.what;
        EXPECT_EQ(shown.front(), c.firstShown) << c.what;
        const Texts tail(shown.end() - static_cast<std::ptrdiff_t>(c.lastShown.size()),
                         shown.end());
        EXPECT_EQ(tail, c.lastShown) << c.what;
    }
}

TEST(PrintLinesBoundary, ClearAfterScrollingEmptiesTheWholeStore) {
    auto store = Numbered(1500);
    store->Clear();
    EXPECT_EQ(store->PrintLineIndex(), 0);
    for (int i = 0; i < PrintLines::kLineCount; ++i) {
        ASSERT_TRUE(store->Line(i).empty()) << i;
    }
    store->Merge("a\nb");
    EXPECT_EQ(StoredLines(*store), (Texts{"a", "b"}));
}

// The numbers go on across scrolling and clearing, and only lines that were shown count: an
// empty line left by a long message scrolls out unnumbered.
TEST(PrintLinesNumbers, NameTheSameLineAcrossScrollingAndClear) {
    PrintLines store;
    EXPECT_EQ(store.FirstShownNumber(), 0u);
    store.Merge(kLong200);  // line 0 stays empty, the text goes on lines 1 and 2
    store.Merge("\n");
    EXPECT_EQ(Shown(store), (Texts{kLong200.substr(0, 127), kLong200.substr(127)}));
    for (int i = 0; i <= 1020; ++i) {
        store.Merge("L" + std::to_string(i) + "\n");  // the last one scrolls the empty line out
    }
    EXPECT_EQ(store.FirstShownNumber(), 0u);
    EXPECT_EQ(Shown(store).front(), kLong200.substr(0, 127));
    EXPECT_EQ(Shown(store).size(), 1023u);
    store.Merge("L1021\n");
    EXPECT_EQ(store.FirstShownNumber(), 1u);
    EXPECT_EQ(Shown(store).front(), kLong200.substr(127));
    store.Clear();  // the 1023 shown lines go: the next line is number 1024
    store.Merge("a");
    EXPECT_EQ(store.FirstShownNumber(), 1024u);
    EXPECT_EQ(Shown(store), Texts{"a"});
}

}  // namespace
}  // namespace vindle
