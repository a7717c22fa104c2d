#pragma once
// The program started in an access mode, with the register window's controls at hand and the
// player's received packets readable.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <QMdiSubWindow>
#include <QPointer>

#include "AccessTypes.h"
#include "GestEdit.h"
#include "ProgramFixture.h"
#include "RadioGroup.h"
#include "UpDown.h"
#include "Windows.h"
#include "register.h"

namespace vindle::test {

class RegisterTest : public ProgramTest {
protected:
    // Starts in the mode and waits for the start-up's link bytes, then forgets them.
    void StartIn(const std::string& commandLine) {
        Start(commandLine);
        ASSERT_EQ(WireAfter(12).size(), 12u);
        player->ClearLogs();
    }
    void Restart(const std::string& commandLine) {
        program.reset();
        player.reset();
        StartIn(commandLine);
    }

    TfReg& Reg() { return *fReg; }
    // A control of the register window (other windows have controls of the same names).
    template <class T>
    T* Child(const char* name) {
        T* w = fReg->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    TFilterAlignEdit* Addr() { return Child<TFilterAlignEdit>("eAddr"); }
    TFilterAlignEdit* Data() { return Child<TFilterAlignEdit>("eData"); }
    TRadioGroup* Types() { return Child<TRadioGroup>("rgType"); }
    QPushButton* Button(const char* name) { return Child<QPushButton>(name); }

    void ChooseType(int index) {
        ASSERT_NE(Types()->Button(index), nullptr) << index;
        Types()->Button(index)->click();
    }
    // Types the text into a box that was emptied first, as a user does.
    void Type(QLineEdit* box, const QString& text) {
        box->clear();
        QTest::keyClicks(box, text);
    }

    // The monitor packets the player assembled, without the "P"s.
    std::vector<Bytes> Packets() {
        std::vector<Bytes> packets;
        for (const auto& c : player->Commands()) {
            if (c.kind == sim::LinkCommand::Kind::MonitorPacket)
                packets.push_back(c.bytes);
        }
        return packets;
    }
    // A packet as it goes out: each byte behind a "P".
    static Bytes OnTheWire(const Bytes& packet) {
        Bytes wire;
        for (auto b : packet) {
            wire.push_back(0x50);
            wire.push_back(b);
        }
        return wire;
    }
    // What the wire carries after an action: the expected length, or nothing within a while.
    Bytes WireFor(const Bytes& expected) {
        if (expected.empty()) {
            Pump(80);
            return player->WireBytes();
        }
        return WireAfter(expected.size());
    }
    // The close box, some turns of the event loop, then the toolbar's button.
    void CloseAndRestore() {
        QPointer<TfReg> reg = fReg;
        fReg->Frame()->close();
        Pump(30);
        ASSERT_FALSE(reg.isNull());
        EXPECT_TRUE(fReg->Frame()->isMinimized() || !fReg->Frame()->isVisible());
        Main().btnRegClick();
        Pump(30);
        EXPECT_TRUE(fReg->isVisible());
    }
    QColor DataColour() { return Data()->palette().color(QPalette::Text); }
    static QColor WindowText() { return QApplication::palette().color(QPalette::Text); }
};

}  // namespace vindle::test
