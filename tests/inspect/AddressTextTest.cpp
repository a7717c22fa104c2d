#include "AddressText.h"

#include <gtest/gtest.h>

#include <optional>

namespace vindle {
namespace {

struct AddressCase {
    AddressUse use;
    const char* text;
    int typeIndex;
    std::optional<std::uint32_t> address;  // empty: refused silently
    bool fourByte;
};

constexpr auto R = AddressUse::Read;
constexpr auto W = AddressUse::Write;
constexpr std::optional<std::uint32_t> kRefused = std::nullopt;

TEST(ResolveAddress, TakesTheFormsInOrderPointCommaHex) {
    const AddressCase cases[] = {
        // The worked packets of the register window.
        {R, "1234", 0, 0x1234, false},
        {W, "3F", 1, 0x3F, false},
        {R, "3.17", 6, 0x0311, false},
        {W, "3.17", 6, 0x0311, false},
        {W, "1,2,3,4", 2, 0x01020304, true},
        {W, "1,2,3", 2, kRefused, false},
        {R, "3.17", 7, kRefused, false},
        {W, "3.17", 7, kRefused, false},
        {R, "1,2,3,4", 0, 0xFFFFFFFF, false},
        // The dotted form goes by the raw index only, -1 being no selection.
        {R, "3.17", 2, kRefused, false},
        {R, "3.17", -1, kRefused, false},
        // Runs of points are one separator, leading points skipped, a third part ignored.
        {R, "..3..17.9", 6, 0x0311, false},
        {R, " -1.2", 6, 0xFFFFFF02, false},
        {R, "3.300", 6, 0x032C, false},  // the minor spills into the major by the OR
        {R, "3x.17", 6, 0x0311, false},
        {R, "a.5", 6, 0x0005, false},
        // A missing number is refused like a short four-byte form.
        {R, ".", 6, kRefused, false},
        {R, "12.", 6, kRefused, false},
        {R, ".5", 6, kRefused, false},
        {W, "...", 6, kRefused, false},
        // The four-byte form: empty parts skipped, a fifth ignored, no masking.
        {W, "1,,2,3,4", 0, 0x01020304, true},
        {W, ",1,2,3,4,", 0, 0x01020304, true},
        {W, "1,2,3,4,5", 0, 0x01020304, true},
        {W, "0,0,2,300", 0, 0x032C, true},
        {W, "256,0,0,1", 0, 0x00000001, true},  // 256 << 24 leaves 32 bits
        {W, " 1, 2,+3,x", 0, 0x01020300, true},
        {W, ",", 0, kRefused, false},
        // A point is looked at before the comma; the comma alone decides the four-byte write.
        {W, "1.2,3", 6, 0x0102, true},
        {W, "1.2,3", 0, kRefused, false},
        {R, "1.2,3", 6, 0x0102, false},
        // Any other text is hex, -1 when it is not.
        {W, "zz", 0, 0xFFFFFFFF, false},
        {R, "", 0, 0xFFFFFFFF, false},
        {R, " 00ff ", 0, 0xFF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.use == R ? "Read " : "Write ") + '"' + c.text + "\" index " +
                     std::to_string(c.typeIndex));
        auto request = ResolveAddress(c.use, c.text, c.typeIndex);
        ASSERT_EQ(request.has_value(), c.address.has_value());
        if (request) {
            EXPECT_EQ(request->address, *c.address);
            EXPECT_EQ(request->fourByte, c.fourByte);
        }
    }
}

TEST(ParseFourByteAddress, IgnoresPointsForTheRefreshStep) {
    EXPECT_EQ(ParseFourByteAddress("1.5,2,3,4"), 0x01020304u);
    EXPECT_EQ(ParseFourByteAddress("1,2,3"), std::nullopt);
    EXPECT_EQ(ParseFourByteAddress("10,20,30,40"), 0x0A141E28u);
}

}  // namespace
}  // namespace vindle
