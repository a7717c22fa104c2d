/*
 * Checks what is taken from the text of a map file and how the file is read. A symbol starts
 * behind a CR LF with one underscore, followed by blanks and a value that begins with 0. The scan
 * ends at the area map line, at a value that does not convert, or when the table is full, and
 * keeps what it found until then. ReadWholeFile supplies the bytes and gives nothing for a path
 * that is no regular file.
 */
#include "MapFile.h"

#include <sys/stat.h>

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vindle {
namespace {

struct Listed {
    std::string name;
    std::uint32_t address;
};

// The last two members have defaults, so rows that expect no failure can leave them out.
struct MapCase {
    const char* name;
    std::string content;
    std::vector<Listed> symbols;
    std::string failedName = {};  // empty: none
    std::string error = {};       // empty: none
};

// Builds names and values at the length limit: "_" and 254 more characters make 255, which is
// still accepted, and one more is passed over.
std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

TEST(ScanMapFile, SymbolLines) {
    // The filler line "x" is there because a symbol is recognised only behind a CR LF. In the
    // failing rows "0x" is put before the value as it stands, so the text "0x10" is reported as
    // '0x0x10'. Ten digits are fine if the number fits: 0012345678 does, 0123456789 needs more
    // than 32 bits.
    const MapCase cases[] = {
        {"two symbols",
         "Symbols\r\n_main    00012A40\r\n_init    00000100\r\n",
         {{"_main", 0x12A40}, {"_init", 0x100}}},
        {"a name with two underscores is skipped",
         "x\r\n__lib 00000010\r\n_ok 00000020\r\n",
         {{"_ok", 0x20}}},
        {"a value not starting with 0 is skipped",
         "x\r\n_a 12345678\r\n_b 0000ABCD\r\n",
         {{"_b", 0xABCD}}},
        {"lower-case hex", "x\r\n_a 0000abcd\r\n", {{"_a", 0xABCD}}},
        {"a lone underscore is a name", "x\r\n_ 00000007\r\n", {{"_", 7}}},
        {"nothing after the area map",
         "x\r\n_a 00000001\r\nAREA map of root:\r\n_b 00000002\r\n",
         {{"_a", 1}}},
        {"the area map in another case",
         "x\r\n_a 00000001\r\naReA MaP oF rOoT:\r\n_b 00000002\r\n",
         {{"_a", 1}}},
        {"the area map wherever it stands",
         "x\r\n_a 00000001\r\n_b 0AREA MAP OF ROOT:\r\n_c 00000003\r\n",
         {{"_a", 1}}},
        {"not at the very start of the file", "_a 00000001\r\n_b 00000002\r\n", {{"_b", 2}}},
        {"not after a lone LF", "x\n_a 00000001\r\n_b 00000002\r\n", {{"_b", 2}}},
        {"not after a lone CR", "x\r_a 00000001\r\n_b 00000002\r\n", {{"_b", 2}}},
        {"a name runs on to the first blank",
         "x\r\n_long\r\nnext 00000005\r\n_c 00000003\r\n",
         {{"_long\r\nnext", 5}, {"_c", 3}}},
        {"blanks only before the CR", "x\r\n_a   \r\n_b 00000002\r\n", {{"_b", 2}}},
        {"duplicates are both listed",
         "x\r\n_a 00000001\r\n_a 00000002\r\n",
         {{"_a", 1}, {"_a", 2}}},
        {"leading zeros beyond eight digits", "x\r\n_a 0012345678\r\n", {{"_a", 0x12345678}}},
        {"a cut-off value is not taken", "x\r\n_a 00000001\r\n_b 0000", {{"_a", 1}}},
        {"a cut-off name is not taken", "x\r\n_a 00000001\r\n_b", {{"_a", 1}}},
        {"cut off after the blanks", "x\r\n_a 00000001\r\n_b    ", {{"_a", 1}}},
        {"cut off before the LF", "x\r\n_a 00000001\r", {{"_a", 1}}},
        {"a name of 255 characters",
         "x\r\n_" + Repeat('n', 254) + " 00000001\r\n",
         {{"_" + Repeat('n', 254), 1}}},
        {"a name of 256 characters is passed over",
         "x\r\n_" + Repeat('n', 255) + " 00000001\r\n_b 00000002\r\n",
         {{"_b", 2}}},
        {"a value of 255 characters", "x\r\n_a " + Repeat('0', 255) + "\r\n", {{"_a", 0}}},
        {"a value of 256 characters is passed over",
         "x\r\n_a " + Repeat('0', 256) + "\r\n_b 00000002\r\n",
         {{"_b", 2}}},
        // A value that is no hex number ends the load once, keeping what came before.
        {"a trailing blank",
         "x\r\n_a 00000001\r\n_b 00000002 \r\n_c 00000003\r\n",
         {{"_a", 1}},
         "_b",
         "'0x00000002 ' is not a valid integer value"},
        {"a further column",
         "x\r\n_a 00000001\r\n_b 00000002 CODE\r\n",
         {{"_a", 1}},
         "_b",
         "'0x00000002 CODE' is not a valid integer value"},
        {"more than 32 bits",
         "x\r\n_a 0123456789\r\n",
         {},
         "_a",
         "'0x0123456789' is not a valid integer value"},
        {"a typed prefix", "x\r\n_a 0x10\r\n", {}, "_a", "'0x0x10' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MapScan scan = ScanMapFile(c.content);
        // Stops the test when the counts differ, since the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(scan.symbols.size(), c.symbols.size());
        for (std::size_t i = 0; i < c.symbols.size(); ++i) {
            EXPECT_EQ(scan.symbols[i].name, c.symbols[i].name);
            EXPECT_EQ(scan.symbols[i].address, c.symbols[i].address);
        }
        // An absent value is compared as an empty string, which is how the table writes "none".
        EXPECT_EQ(scan.failedName.value_or(""), c.failedName);
        EXPECT_EQ(scan.error.value_or(""), c.error);
        EXPECT_FALSE(scan.tableFull);
    }
}

TEST(ScanMapFile, KeepsTenThousandSymbolsAndSaysSoWhenMoreFollow) {
    auto map = [](int symbols) {
        std::string content = "Symbols\r\n";
        for (int i = 0; i < symbols; ++i) {
            // The value is written with leading zeros because one that starts with another digit
            // would be skipped; i = 12 gives "_s12 00002".
            content += "_s" + std::to_string(i) + " 0000" + std::to_string(i % 10) + "\r\n";
        }
        return content;
    };
    const MapScan exact = ScanMapFile(map(10000));
    EXPECT_EQ(exact.symbols.size(), 10000u);
    // Filling the table exactly does not count as overflow; it takes one more symbol to set the
    // flag.
    EXPECT_FALSE(exact.tableFull);

    const MapScan over = ScanMapFile(map(10001));
    ASSERT_EQ(over.symbols.size(), 10000u);
    // Numbering starts at 0, so the 10000th symbol is _s9999 and the surplus _s10000 is the one
    // left out.
    EXPECT_EQ(over.symbols.back().name, "_s9999");
    EXPECT_TRUE(over.tableFull);
    EXPECT_FALSE(over.error);
}

TEST(ReadWholeFile, WhatIsNoRegularFileGivesNothingAndNeverBlocks) {
    testing::TempDir dir;
    const std::string fifo = dir.File("symbols.map");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(fifo));  // no writer: an ordinary read would wait for one
    EXPECT_FALSE(ReadWholeFile(dir.Path().string()));
    EXPECT_FALSE(ReadWholeFile(dir.File("missing.map")));
    // The count of 8 takes in the written NUL and the literal's own terminator, so a read that
    // stopped at a NUL would come back too short.
    testing::WriteAll(dir.File("a.map"), std::string("_a 1\r\n\0", 8));
    EXPECT_EQ(ReadWholeFile(dir.File("a.map")), std::string("_a 1\r\n\0", 8));
}

}  // namespace
}  // namespace vindle
