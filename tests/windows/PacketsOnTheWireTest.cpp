// Command packets as the player receives them, and replies as the register window shows them.

#include <QCheckBox>
#include <QLineEdit>

#include "AccessTypes.h"
#include "ProgramFixture.h"
#include "register.h"

namespace vindle::test {
namespace {

using Kind = sim::LinkCommand::Kind;

class PacketsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start();
        ASSERT_EQ(WireAfter(12).size(), 12u);
        player->ClearLogs();
    }
    TfReg& Reg() { return *Main().findChild<TfReg*>(); }
    // The monitor packets the player assembled, without the "P"s.
    std::vector<Bytes> Packets() {
        std::vector<Bytes> packets;
        for (const auto& c : player->Commands()) {
            if (c.kind == Kind::MonitorPacket)
                packets.push_back(c.bytes);
        }
        return packets;
    }
};

struct WireCase {
    bool write;
    std::uint8_t type;
    std::uint32_t address;
    std::uint32_t data;
    Bytes packet;  // empty: nothing goes out
};

TEST_F(PacketsTest, EveryAccessTypeReachesTheMonitor) {
    const WireCase cases[] = {
        {false, atXData, 0x1234, 0, {0x00, 0x12, 0x34}},
        {true, atXData, 0x1234, 0x5A, {0x80, 0x12, 0x34, 0x5A}},
        {false, atIData, 0x3F, 0, {0x03, 0x3F}},
        {true, atIData, 0x3F, 0x12, {0x83, 0x3F, 0x12}},
        {false, atSrvType1, 0x05, 0, {0x01, 0x05}},
        {true, atSrvType1, 0x05, 0x66, {0x81, 0x05, 0x66}},
        {false, atSrvType2, 0x05, 0, {0x02, 0x05}},
        {true, atSrvType2, 0x05, 0x0102, {0x82, 0x05, 0x01, 0x02}},
        {false, atRiscReg, 0x11223344, 0, {0x04, 0x11, 0x22, 0x33, 0x44}},
        {true,
         atRiscReg,
         0x11223344,
         0xA1B2C3D4,
         {0x84, 0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2, 0xC3, 0xD4}},
        {false, atRiscDram, 0x00010000, 0, {0x05, 0x00, 0x01, 0x00, 0x00}},
        {true,
         atRiscDram,
         0x00010000,
         0x01020304,
         {0x85, 0x00, 0x01, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}},
        {false, atDramByte, 0x010203, 0, {0x08, 0x01, 0x02, 0x03}},
        {true, atDramByte, 0x010203, 0x77, {0x88, 0x01, 0x02, 0x03, 0x77}},
        {false, atDramDword, 0x010200, 0, {0x09, 0x01, 0x02, 0x00}},
        {true, atDramDword, 0x010200, 0xCAFEF00D, {0x89, 0x01, 0x02, 0x00, 0xCA, 0xFE, 0xF0, 0x0D}},
        {false, atSrvType0, 0x07, 0, {0x0D, 0x07}},
        {true, atSrvType0, 0x07, 0x70, {0x8D, 0x07, 0x70}},
        {false, atSerialCmd, 0x08, 0, {0x0E, 0x08}},
        {true, atSerialCmd, 0x08, 0x80, {0x8E, 0x08, 0x80}},
        {false, atPpselHi, 0x03, 0, {0x11, 0x03}},
        {true, atPpselHi, 0x03, 0x44, {0x8F, 0x03, 0x44}},
        {false, atPpselLo, 0x03, 0, {0x10, 0x03}},
        {true, atPpselLo, 0x03, 0x44, {}},
        {false, atPpselWord, 0x03, 0, {0x0F, 0x03}},
        {true, atPpselWord, 0x03, 0x44, {}},
        {true, atFourByte, 0x01020304, 0x99, {0x8C, 0x01, 0x02, 0x03, 0x04}},
        {false, atPreUpgrade, 0, 0, {0x12, 0x1A}},
        {false, 255, 0x10, 0, {}},
        {true, 13, 0x10, 1, {}},
    };
    for (const auto& c : cases) {
        player->ClearLogs();
        Reg().SendRegisterCommand(c.write ? RegisterAccess::Write : RegisterAccess::Read, c.type,
                                  c.address, c.data);
        Bytes wire;
        for (auto b : c.packet) {
            wire.push_back(0x50);
            wire.push_back(b);
        }
        if (c.packet.empty()) {
            Pump(30);
            EXPECT_TRUE(player->WireBytes().empty())
                << int(c.type) << (c.write ? " write" : " read");
            continue;
        }
        EXPECT_EQ(WireAfter(wire.size()), wire) << int(c.type);
        ASSERT_TRUE(PlayerReaches([&] { return !Packets().empty(); }));
        EXPECT_EQ(Packets(), std::vector<Bytes>{c.packet}) << int(c.type);
    }
    EXPECT_EQ(player->MalformedCount(), 0u);
    // The writes reached the player's memory.
    EXPECT_EQ(player->Peek(atRiscReg, 0x11223344), 0xA1B2C3D4u);
    EXPECT_EQ(player->Peek(atXData, 0x1234), 0x5Au);
}

TEST_F(PacketsTest, DottedDramFormFollowsTheAddressBox) {
    auto* addr = Reg().findChild<QLineEdit*>("eAddr");
    addr->setText("3.17");
    Reg().SendRegisterCommand(RegisterAccess::Read, atDramByte, 0x0311, 0);
    EXPECT_EQ(WireAfter(6), (Bytes{0x50, 0x0B, 0x50, 0x03, 0x50, 0x11}));
}

TEST_F(PacketsTest, OwlTankerSendsTypesTwoAndThreeAsDram) {
    program.reset();
    player.reset();
    Start("owltanker");
    WireAfter(12);
    player->ClearLogs();
    Reg().SendRegisterCommand(RegisterAccess::Read, atSrvType1, 0x010203, 0);
    EXPECT_EQ(WireAfter(8), (Bytes{0x50, 0x08, 0x50, 0x01, 0x50, 0x02, 0x50, 0x03}));
    player->ClearLogs();
    Reg().SendRegisterCommand(RegisterAccess::Read, atSrvType2, 0x010203, 0);
    EXPECT_EQ(WireAfter(8), (Bytes{0x50, 0x09, 0x50, 0x01, 0x50, 0x02, 0x50, 0x03}));
}

struct ReplyCase {
    std::uint8_t type;
    std::uint32_t address;
    std::uint32_t value;
    bool littleEndian;
    const char* shown;
};

TEST_F(PacketsTest, ReadRepliesReachTheDataBoxInRed) {
    const ReplyCase cases[] = {
        {atXData, 0x0100, 0xA5, false, "A5"},
        {atSrvType2, 0x10, 0x1234, false, "1234"},
        {atSrvType2, 0x10, 0x1234, true, "3412"},
        {atRiscReg, 0x20, 0x12345678, false, "12345678"},
        {atRiscReg, 0x20, 0x12345678, true, "78563412"},
    };
    auto* data = Main().findChild<QLineEdit*>("eData");
    auto* little = Reg().findChild<QCheckBox*>("cbLittleEndian");
    for (const auto& c : cases) {
        player->Poke(c.type, c.address, c.value);
        little->setChecked(c.littleEndian);
        data->clear();
        Reg().SendRegisterCommand(RegisterAccess::Read, c.type, c.address, 0);
        Main().Rx.PendingRequest = rkRead;
        ASSERT_TRUE(PumpUntil([&] { return !data->text().isEmpty(); })) << c.shown;
        EXPECT_EQ(data->text(), c.shown);
        EXPECT_EQ(data->palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_EQ(Main().Rx.PendingRequest, rkNone);
    }
}

// A longer frame taken as the answer shows all its digits, more than can be typed.
TEST_F(PacketsTest, FiveByteReplyShowsTenDigits) {
    auto* data = Main().findChild<QLineEdit*>("eData");
    Reg().findChild<QCheckBox*>("cbLittleEndian")->setChecked(true);
    Main().Rx.PendingRequest = rkRead;
    player->SendRaw(Bytes{0x05, 0x01, 0x02, 0x03, 0x04, 0x05});
    ASSERT_TRUE(PumpUntil([&] { return !data->text().isEmpty(); }));
    EXPECT_EQ(data->text(), "0002030405");
}

}  // namespace
}  // namespace vindle::test
