#pragma once
// The program started in the extended mode with the memory dump window enabled, its controls
// at hand, and the player's received packets readable.

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "GestEdit.h"
#include "MemDump.h"
#include "ProgramFixture.h"
#include "RadioGroup.h"
#include "UpDown.h"
#include "Windows.h"
#include "register.h"

namespace vindle::test {

// The dump's type list by item.
enum DumpItem {
    kXData = 0,
    kIData = 1,
    kSrvType1 = 2,
    kSrvType2 = 3,
    kRiscReg = 4,
    kRiscDram = 5,
    kDramByte = 6,
    kDramDword = 7,
};

class MemDumpTest : public ProgramTest {
protected:
    // Starts in the mode, waits for the start-up's link bytes and forgets them; in the
    // extended mode the toolbar button enables the window.
    void StartIn(const std::string& commandLine = "quenby") {
        Start(commandLine);
        ASSERT_EQ(WireAfter(12).size(), 12u);
        player->ClearLogs();
        if (Main().Access().Extended()) {
            Main().btnMemDumpClick();
        }
    }

    TfMemDump& Dump() { return *fMemDump; }
    template <class T>
    T* Child(const char* name) {
        T* w = fMemDump->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    TFilterAlignEdit* Addr() { return Child<TFilterAlignEdit>("eAddr"); }
    TFilterAlignEdit* Length() { return Child<TFilterAlignEdit>("eLength"); }
    TUpDown* Arrows() { return Child<TUpDown>("UpDown1"); }
    QToolButton* StartButton() { return Child<QToolButton>("btnStart"); }
    TRadioGroup* Types() { return Child<TRadioGroup>("rgDumpType"); }
    QCheckBox* LittleEndian() { return Child<QCheckBox>("cbLittleEndian"); }
    QCheckBox* DoubleWord() { return Child<QCheckBox>("cbDoubleWord"); }
    QProgressBar* Progress() { return Child<QProgressBar>("pbDumpProgress"); }
    QLineEdit* FileName() { return Child<QLineEdit>("eFilename"); }
    QTableWidget* HexGrid() { return Child<QTableWidget>("sgOutputHex"); }
    QTableWidget* CharGrid() { return Child<QTableWidget>("sgOutputChar"); }

    void ChooseType(int item) {
        ASSERT_NE(Types()->Button(item), nullptr) << item;
        Types()->Button(item)->click();
    }
    // A dump of `length` from `address` with the type, as a user sets it up.
    void Prepare(int item, const QString& address, const QString& length) {
        ChooseType(item);
        Addr()->setText(address);
        Length()->setText(length);
    }
    // Until the dump has ended and the grids show it.
    bool WaitUntilShown(int timeoutMs = 5000) {
        return PumpUntil([&] { return !Dump().FDumpRunning && StartButton()->text() == "Start"; },
                         timeoutMs);
    }

    static QString Cell(QTableWidget* grid, int column, int row) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item != nullptr ? item->text() : QString();
    }
    QString HexCell(int column, int row) { return Cell(HexGrid(), column, row); }
    QString CharCell(int column, int row) { return Cell(CharGrid(), column, row); }
    // The data cells of one grid row (1 to 16).
    static QStringList Row(QTableWidget* grid, int row) {
        QStringList cells;
        for (int c = 1; c < grid->columnCount(); ++c) cells << Cell(grid, c, row);
        return cells;
    }
    QStringList HexRow(int row) { return Row(HexGrid(), row); }
    QStringList CharRow(int row) { return Row(CharGrid(), row); }
    QStringList HeaderRow(QTableWidget* grid) { return Row(grid, 0); }
    static QStringList HeaderColumn(QTableWidget* grid) {
        QStringList cells;
        for (int r = 1; r < grid->rowCount(); ++r) cells << Cell(grid, 0, r);
        return cells;
    }

    // The register window's Read with its type item and address, as a user presses it.
    void RegisterRead(int item, const QString& address) {
        fReg->findChild<TRadioGroup*>("rgType")->Button(item)->click();
        fReg->findChild<TFilterAlignEdit*>("eAddr")->setText(address);
        fReg->findChild<QPushButton*>("btnRead")->click();
    }
    TFilterAlignEdit* RegisterData() { return fReg->findChild<TFilterAlignEdit*>("eData"); }

    // The monitor packets the player assembled, without the "P"s.
    std::vector<Bytes> Packets() {
        std::vector<Bytes> packets;
        for (const auto& c : player->Commands()) {
            if (c.kind == sim::LinkCommand::Kind::MonitorPacket)
                packets.push_back(c.bytes);
        }
        return packets;
    }
    bool WaitForPackets(std::size_t count, int timeoutMs = 3000) {
        return PumpUntil([&] { return Packets().size() >= count; }, timeoutMs);
    }
    // A reply frame from the player, as the silent player's stand-in sends it.
    void Reply(const Bytes& frame) { player->SendRaw(frame); }

    // A packet as it goes out: each byte behind a "P".
    static Bytes OnTheWire(const std::vector<Bytes>& packets) {
        Bytes wire;
        for (const auto& packet : packets) {
            for (auto b : packet) {
                wire.push_back(0x50);
                wire.push_back(b);
            }
        }
        return wire;
    }
};

}  // namespace vindle::test
