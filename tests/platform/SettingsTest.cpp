// The settings file's text, and where the settings come from: the defaults, the file, the
// environment, and a file that cannot be used.

#include "Settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "SettingsText.h"
#include "TempDir.h"

namespace vindle {
namespace {

using testing::ScopedEnvironment;
using testing::TempDir;
using testing::WriteAll;

struct TextCase {
    const char* text;
    SettingsValues values;
};

TEST(SettingsText, SectionsKeysValuesAndComments) {
    const TextCase cases[] = {
        {"[ports]\nCOM1=/dev/ttyUSB0\n", {{"ports/COM1", "/dev/ttyUSB0"}}},
        {"[access]\r\n  extended = quenby2 \r\n", {{"access/extended", "quenby2"}}},
        {"[access]\nextended=\n", {{"access/extended", ""}}},
        {"[access]\nkeys=\"  two words ; \" after\n", {{"access/keys", "  two words ; "}}},
        {"[ports]\nCOM2=/dev/ttyS9 ; the adapter\n", {{"ports/COM2", "/dev/ttyS9"}}},
        {"; a comment\n# another\n[ports]\nno setting here\nCOM3=a\nCOM3=b\n",
         {{"ports/COM3", "b"}}},
        {"\xEF\xBB\xBF[ports]\nCOM4=x", {{"ports/COM4", "x"}}},
        {"[ ports ]\nCOM1=a=b\n[Access]\nExtended=c\n",
         {{"ports/COM1", "a=b"}, {"Access/Extended", "c"}}},
        {"COM1=before any section\n", {{"/COM1", "before any section"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSettingsText(c.text), c.values) << c.text;
    }
}

class SettingsLoad : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"VINDLE_CONFIG", "VINDLE_COM1", "VINDLE_COM2", "VINDLE_COM3", "VINDLE_COM4",
              "VINDLE_CODE_EXTENDED", "VINDLE_CODE_KEYS", "VINDLE_CODE_OWLTANKER"}) {
            env.Remove(name);
        }
        env.Set("XDG_CONFIG_HOME", dir.File("config"));
    }
    ScopedEnvironment env;
    TempDir dir;
};

TEST_F(SettingsLoad, FileThenEnvironmentOverTheDefaults) {
    const std::string path = dir.File("vindle.conf");
    WriteAll(path,
             "[ports]\nCOM1=/dev/ttyUSB0\nCOM3=/dev/ttyACM0\n"
             "[access]\nextended=zebra\nkeys=\nowltanker=Heron\n");
    env.Set("VINDLE_CONFIG", path);
    env.Set("VINDLE_COM3", "/dev/ttyS7");
    env.Set("VINDLE_CODE_OWLTANKER", "Crane");
    std::string failure;
    const TSettings s = TSettings::Load(&failure);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(s.portPaths[0], "/dev/ttyUSB0");
    EXPECT_EQ(s.portPaths[1], "/dev/ttyS1");
    EXPECT_EQ(s.portPaths[2], "/dev/ttyS7");
    EXPECT_EQ(s.portPaths[3], "/dev/ttyS3");
    EXPECT_EQ(s.extendedCode, "zebra");
    EXPECT_EQ(s.keyCode, "");
    EXPECT_EQ(s.owlTankerCode, "Crane");
}

TEST_F(SettingsLoad, TheUsualPlaceIsReadWhenNoFileIsNamed) {
    ASSERT_EQ(::mkdir(dir.File("config").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.File("config/vindle").c_str(), 0700), 0);
    WriteAll(dir.File("config/vindle/vindle.conf"), "[ports]\nCOM2=/dev/ttyUSB1\n");
    std::string failure;
    EXPECT_EQ(TSettings::Load(&failure).portPaths[1], "/dev/ttyUSB1");
    EXPECT_EQ(failure, "");
}

TEST_F(SettingsLoad, NoFileAtTheUsualPlaceIsNoFailure) {
    std::string failure;
    const TSettings s = TSettings::Load(&failure);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(s.portPaths[0], "/dev/ttyS0");
    EXPECT_EQ(s.extendedCode, "quenby");
}

struct UnusableCase {
    const char* name;
    const char* failure;  // before the file's name in brackets
};

// A file that cannot be used is not waited on; the defaults hold, the environment still counts,
// and the reason is given.
TEST_F(SettingsLoad, AFileThatCannotBeUsedLeavesTheDefaultsAndSaysWhy) {
    ASSERT_EQ(::mkfifo(dir.File("fifo.conf").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.File("directory.conf").c_str(), 0700), 0);
    WriteAll(dir.File("large.conf"), "[access]\nextended=zebra\n" + std::string(1024 * 1024, ';'));
    const UnusableCase cases[] = {
        {"fifo.conf", "I/O error 22: Invalid argument"},
        {"directory.conf", "I/O error 21: Is a directory"},
        {"large.conf", "I/O error 27: File too large"},
        {"missing.conf", "I/O error 2: No such file or directory"},
    };
    env.Set("VINDLE_COM2", "/dev/ttyUSB5");
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        env.Set("VINDLE_CONFIG", path);
        std::string failure;
        const TSettings s = TSettings::Load(&failure);
        EXPECT_EQ(failure, std::string(c.failure) + " (" + path + ")");
        EXPECT_EQ(s.portPaths[0], "/dev/ttyS0") << c.name;
        EXPECT_EQ(s.portPaths[1], "/dev/ttyUSB5") << c.name;
        EXPECT_EQ(s.extendedCode, "quenby") << c.name;
        EXPECT_EQ(s.keyCode, "AnyQRoads") << c.name;
        EXPECT_EQ(s.owlTankerCode, "OwlTanker") << c.name;
    }
}

}  // namespace
}  // namespace vindle
