// Rate changes and link resets against a player that garbles whatever arrives at a rate its
// UART is not at: the player must understand every command the program sends afterwards.

#include <QComboBox>
#include <QLineEdit>

#include "AccessTypes.h"
#include "ProgramFixture.h"
#include "register.h"

namespace vindle::test {
namespace {

using Kind = sim::LinkCommand::Kind;

class RateCheckTest : public ProgramTest {};

TEST_F(RateCheckTest, PlayerFollowsEveryRateChangeAndReset) {
    Start();
    ASSERT_EQ(WireAfter(12).size(), 12u);
    player->SetRateCheck(true);
    player->Poke(atIData, 0x21, 0x5C);
    auto* data = Main().findChild<QLineEdit*>("eData");
    auto* reg = Main().findChild<TfReg*>();
    struct Step {
        const char* what;
        int rateIndex;  // -1: "Reset"
        unsigned baud;
    };
    const Step steps[] = {
        {"57600", 0, 57600},       {"reset at 57600", -1, 57600}, {"115200", 1, 115200},
        {"57600 again", 0, 57600}, {"115200 again", 1, 115200},   {"reset at 115200", -1, 115200},
    };
    for (const Step& s : steps) {
        player->ClearLogs();
        if (s.rateIndex < 0) {
            Main().btnRstClick();
        } else {
            Find<QComboBox>("cbBaudRate")->setCurrentIndex(s.rateIndex);
            Main().cbBaudRateChange();
        }
        data->clear();
        reg->SendRegisterCommand(RegisterAccess::Read, atIData, 0x21, 0);
        Main().Rx.PendingRequest = rkRead;
        EXPECT_TRUE(PumpUntil([&] { return !data->text().isEmpty(); })) << s.what;
        EXPECT_EQ(data->text(), "5C") << s.what;
        EXPECT_EQ(player->UartBaud(), s.baud) << s.what;
        for (const auto& c : player->Commands()) {
            EXPECT_NE(c.kind, Kind::Garbled) << s.what << ": " << c.text;
        }
    }
}

}  // namespace
}  // namespace vindle::test
