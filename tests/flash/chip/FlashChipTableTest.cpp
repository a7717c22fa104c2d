#include "FlashChipTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vindle {
namespace {

constexpr std::uint32_t KB = 1024;
constexpr std::uint32_t MB = 1024 * KB;

TEST(FlashChipTable, NoTwoChipsShareAnIdPair) {
    std::set<std::pair<int, int>> seen;
    for (int row = 0; row < 151; ++row) {
        const auto& chip = FlashChipTable[row];
        EXPECT_TRUE(seen.insert({chip.ManuId, chip.DevId}).second) << "row " << row;
    }
}

TEST(FlashChipTable, SizeCountsAndNameLengths) {
    std::map<std::uint32_t, int> sizes;
    for (int row = 0; row < 151; ++row) {
        ++sizes[FlashChipTable[row].Size];
    }
    const std::map<std::uint32_t, int> expected = {{2 * MB, 65},   {1 * MB, 56},   {512 * KB, 3},
                                                   {256 * KB, 12}, {128 * KB, 11}, {64 * KB, 4}};
    EXPECT_EQ(sizes, expected);
    for (const auto& chip : FlashChipTable) {
        EXPECT_LE(chip.Name.size(), 39u) << chip.Name;
        EXPECT_FALSE(chip.Name.empty());
    }
}

TEST(FlashChipTable, RowsAsListed) {
    struct Row {
        int row;
        std::uint8_t manu, dev;
        std::uint32_t size;
        const char* name;
    };
    const Row rows[] = {
        {0, 0x01, 0x20, 128 * KB, "AMD(AM29F010)/NEX(NX29F010)"},
        {9, 0xBF, 0xB7, 512 * KB, "SST(SST39SF040)"},
        {15, 0x40, 0x01, 128 * KB, "MOSEL(V29C51001T)/SYNCMOS((F29C51001T)"},
        {29, 0x7F, 0x7F, 256 * KB, "EON(EN29F002/EN29F002N)"},
        {78, 0x01, 0xD5, 1 * MB, "AMD(AM29F080B)"},
        {86, 0x1F, 0xC0, 2 * MB, "ATMEL(AT49F/BV/LV16x(4)(A))"},
        {119, 0xC2, 0xC4, 2 * MB, "MXIC(MX29LV160/1(A)T)"},
        {141, 0x01, 0x49, 2 * MB, "AMD(AM29LV160M/B/DB)"},
        {150, 0xBF, 0xD9, 2 * MB, "SST(SST39LF/VF016)"},
        {151, 0xFF, 0xFF, 1 * MB, "Unknown Flash Memory"},
    };
    for (const Row& r : rows) {
        const auto& chip = FlashChipTable[r.row];
        EXPECT_EQ(chip.ManuId, r.manu) << r.row;
        EXPECT_EQ(chip.DevId, r.dev) << r.row;
        EXPECT_EQ(chip.Size, r.size) << r.row;
        EXPECT_EQ(chip.Name, r.name) << r.row;
    }
}

// One row of chip-list.txt: "row | manufacturer id | device id | size | name".
struct ListedChip {
    int row = -1;
    int manu = -1, dev = -1;
    std::uint32_t size = 0;
    std::string name;
};

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<ListedChip> ReadChipList() {
    std::ifstream in(VINDLE_CHIP_LIST);
    EXPECT_TRUE(in.good()) << VINDLE_CHIP_LIST;
    std::vector<ListedChip> chips;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '|');) {
            fields.push_back(Trimmed(field));
        }
        EXPECT_EQ(fields.size(), 5u) << line;
        if (fields.size() != 5) {
            continue;
        }
        ListedChip chip;
        chip.row = std::stoi(fields[0]);
        chip.manu = std::stoi(fields[1], nullptr, 16);
        chip.dev = std::stoi(fields[2], nullptr, 16);
        std::size_t unit = 0;
        const std::uint32_t amount = static_cast<std::uint32_t>(std::stoul(fields[3], &unit));
        const std::string unitText = Trimmed(fields[3].substr(unit));
        EXPECT_TRUE(unitText == "KB" || unitText == "MB") << line;
        chip.size = amount * (unitText == "MB" ? MB : KB);
        chip.name = fields[4];
        chips.push_back(chip);
    }
    return chips;
}

// Every row against the list of chips written down apart from the code.
TEST(FlashChipTable, EveryRowAsInTheChipList) {
    const std::vector<ListedChip> listed = ReadChipList();
    ASSERT_EQ(listed.size(), 152u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const ListedChip& want = listed[i];
        ASSERT_EQ(want.row, static_cast<int>(i)) << "the list is in row order";
        const auto& chip = FlashChipTable[i];
        EXPECT_EQ(chip.ManuId, want.manu) << "row " << i;
        EXPECT_EQ(chip.DevId, want.dev) << "row " << i;
        EXPECT_EQ(chip.Size, want.size) << "row " << i;
        EXPECT_EQ(chip.Name, want.name) << "row " << i;
    }
    EXPECT_EQ(FlashChipTable.size(), listed.size());
}

TEST(FindChip, FirstMatchingRowOrTheUnknownRow) {
    EXPECT_EQ(FindChip(0xBF, 0xB7), 9);
    EXPECT_EQ(FindChip(0x01, 0x20), 0);
    EXPECT_EQ(FindChip(0xBF, 0xD9), 150);
    EXPECT_EQ(FindChip(0x01, 0x49), 141);
    EXPECT_EQ(FindChip(0xFF, 0xFF), 151) << "the last row is never compared";
    EXPECT_EQ(FindChip(0x3C, 0x5A), 151);
    EXPECT_EQ(FindChip(0xB7, 0xBF), 151) << "the pair's order counts";
}

}  // namespace
}  // namespace vindle
