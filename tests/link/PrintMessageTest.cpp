#include "PrintMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace vindle {
namespace {

TEST(PrintTimeStamp, MillisecondsWithoutLeadingZeros) {
    const struct {
        int milliseconds;
        const char* stamp;
    } cases[] = {
        {5, "(10:04:07.5)"},     {50, "(10:04:07.50)"},   {0, "(10:04:07.0)"},
        {100, "(10:04:07.100)"}, {999, "(10:04:07.999)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintTimeStamp({"10:04:07", c.milliseconds}), c.stamp) << c.milliseconds;
    }
}

struct MessageCase {
    const char* what;
    std::vector<std::uint8_t> payload;
    bool isText;
    std::optional<PrintTime> stamp;
    std::string text;
};

TEST(PrintMessageText, TextOrHexBytesAfterTheStamp) {
    const MessageCase cases[] = {
        {"text", {'O', 'K'}, true, std::nullopt, "OK"},
        {"text stops at a zero byte", {'a', 'b', 0, 'c'}, true, std::nullopt, "ab"},
        {"text of only a zero byte", {0}, true, std::nullopt, ""},
        {"text keeps line feeds and 8-bit characters",
         {'x', '\n', 0xE9},
         true,
         std::nullopt,
         "x\n\xE9"},
        {"empty text", {}, true, std::nullopt, ""},
        {"bytes, the last one followed by a blank", {0x0D, 0x0A}, false, std::nullopt, "0D 0A "},
        {"bytes in upper case, zero bytes shown",
         {0x00, 0xFF, 0x7B, 0x00},
         false,
         std::nullopt,
         "00 FF 7B 00 "},
        {"no bytes", {}, false, std::nullopt, ""},
        {"stamp directly before the text",
         {'h', 'i'},
         true,
         PrintTime{"23:59:01", 5},
         "(23:59:01.5)hi"},
        {"stamp directly before the bytes",
         {0x0D},
         false,
         PrintTime{"08:00:00", 50},
         "(08:00:00.50)0D "},
        {"stamp alone", {0}, true, PrintTime{"1:02:03 PM", 7}, "(1:02:03 PM.7)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintMessageText(c.payload, c.isText, c.stamp), c.text) << c.what;
    }
}

TEST(PrintMessageText, FullFramePayloadInHex) {
    std::vector<std::uint8_t> payload(255, 0xA5);
    std::string expected;
    for (int i = 0; i < 255; ++i) {
        expected += "A5 ";
    }
    EXPECT_EQ(PrintMessageText(payload, false), expected);
}

}  // namespace
}  // namespace vindle
