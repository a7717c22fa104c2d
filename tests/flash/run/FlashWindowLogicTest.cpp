// The flash window's logic without widgets: the recent image names and the CPPM key record
// numbering, as tables of cases.

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "CppmNumbering.h"
#include "RecentImages.h"

namespace vindle::test {
namespace {

enum class Change { Browse, Pick, Upgrade };

struct RecentCase {
    const char* what;
    RecentImages before;
    Change change;
    std::string name;  // Browse and Upgrade
    int index;         // Pick
    RecentImages after;
};

const RecentCase kRecentCases[] = {
    {"upgrade with a name in slot 2",
     {"A", "B", "C", "D"},
     Change::Upgrade,
     "C",
     0,
     {"C", "A", "B", "D"}},
    {"upgrade with a name in slot 3",
     {"A", "B", "C", "D"},
     Change::Upgrade,
     "D",
     0,
     {"D", "A", "B", "C"}},
    {"upgrade with the top name",
     {"A", "B", "C", "D"},
     Change::Upgrade,
     "A",
     0,
     {"A", "B", "C", "D"}},
    {"upgrade with a new name",
     {"A", "B", "C", "D"},
     Change::Upgrade,
     "E",
     0,
     {"E", "A", "B", "C"}},
    {"the lower-case form is a new name",
     {"A", "B", "C", "D"},
     Change::Upgrade,
     "a",
     0,
     {"a", "A", "B", "C"}},
    {"a new name into an empty top slot",
     {"", "B", "", ""},
     Change::Upgrade,
     "E",
     0,
     {"E", "B", "", ""}},
    {"the empty name finds the empty slot 1",
     {"A", "", "", ""},
     Change::Upgrade,
     "",
     0,
     {"", "A", "", ""}},
    {"the first upgrade of all",
     {"", "", "", ""},
     Change::Upgrade,
     "x.bin",
     0,
     {"x.bin", "", "", ""}},
    {"browse is not searched first",
     {"A", "B", "C", "D"},
     Change::Browse,
     "B",
     0,
     {"B", "A", "B", "C"}},
    {"browse into the empty list", {"", "", "", ""}, Change::Browse, "A", 0, {"A", "", "", ""}},
    {"pick slot 2", {"A", "B", "C", "D"}, Change::Pick, "", 2, {"C", "A", "B", "D"}},
    {"pick slot 3", {"A", "B", "C", "D"}, Change::Pick, "", 3, {"D", "A", "B", "C"}},
    {"pick slot 0", {"A", "B", "C", "D"}, Change::Pick, "", 0, {"A", "B", "C", "D"}},
    {"no pick (typing)", {"A", "B", "C", "D"}, Change::Pick, "", -1, {"A", "B", "C", "D"}},
};

TEST(RecentImagesTest, EachChangeOfTheList) {
    for (const RecentCase& c : kRecentCases) {
        SCOPED_TRACE(c.what);
        RecentImages list = c.before;
        switch (c.change) {
            case Change::Browse:
                PushRecentImage(list, c.name);
                break;
            case Change::Pick:
                PickRecentImage(list, c.index);
                break;
            case Change::Upgrade:
                UseRecentImage(list, c.name);
                break;
        }
        EXPECT_EQ(list, c.after);
    }
}

TEST(CppmNumberingTest, ZeroTypedStartsAutomaticNumberingThatTypingDoesNotEnd) {
    CppmNumbering numbering;
    const std::int32_t typed[] = {0, 0, 0, 7};
    const std::int32_t taken[] = {1, 2, 3, 4};
    for (int run = 0; run < 4; ++run) {
        numbering.UpgradeStarts(true, typed[run]);
        EXPECT_EQ(numbering.Take(true, true, typed[run]), taken[run]) << "run " << run;
        EXPECT_EQ(numbering.LastTaken(), taken[run]);
    }
    EXPECT_TRUE(numbering.AutoNumber());
}

TEST(CppmNumberingTest, ANumberTypedFirstIsUsedEveryTime) {
    CppmNumbering numbering;
    for (int run = 0; run < 3; ++run) {
        numbering.UpgradeStarts(true, 5);
        EXPECT_EQ(numbering.Take(true, true, 5), 5);
    }
    EXPECT_FALSE(numbering.AutoNumber());
    EXPECT_EQ(numbering.Next(), 1);
}

TEST(CppmNumberingTest, BackupsAndUntickedUpgradesHaveNoRecordAndUseNoNumber) {
    CppmNumbering numbering;
    numbering.UpgradeStarts(true, 0);
    EXPECT_EQ(numbering.Take(true, false, 0), 0) << "a backup with the box ticked";
    EXPECT_EQ(numbering.Take(false, true, 9), 0) << "an upgrade with the box clear";
    EXPECT_EQ(numbering.Take(true, true, 9), 1);
    // The box clear at the start does not turn numbering on.
    CppmNumbering other;
    other.UpgradeStarts(false, 0);
    EXPECT_FALSE(other.AutoNumber());
}

TEST(CppmNumberingTest, UpDownSteps) {
    struct Step {
        std::int32_t from;
        StepDirection direction;
        std::int32_t to;
    };
    const Step steps[] = {
        {0, StepDirection::Down, 0},           {0, StepDirection::Up, 1},
        {5, StepDirection::Down, 4},           {1, StepDirection::Down, 0},
        {-3, StepDirection::Down, -4},         {-1, StepDirection::Up, 0},
        {INT_MAX, StepDirection::Up, INT_MAX}, {INT_MIN, StepDirection::Down, INT_MIN},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(StepCppmKey(s.from, s.direction), s.to) << s.from;
    }
}

TEST(CppmNumberingTest, TheNumberInTheBox) {
    const std::pair<const char*, std::optional<std::int32_t>> texts[] = {
        {"0", 0},
        {"12", 12},
        {"  7", 7},
        {"-3", -3},
        {"+4", 4},
        {"5x", 5},
        {"x5", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"4294967298", std::nullopt},  // not record 2
        {"-2147483649", std::nullopt},
    };
    for (const auto& [text, number] : texts) {
        EXPECT_EQ(CppmKeyFromText(text), number) << text;
    }
}

}  // namespace
}  // namespace vindle::test
