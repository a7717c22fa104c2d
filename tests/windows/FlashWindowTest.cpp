// The flash window and its worker in the real program, against the simulated player with a
// flash chip over the real pty: the recent list and the CPPM numbering as the user meets them,
// the start and the end of a run, locking, cancelling, the port lost, and closing the program
// during a run.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <functional>
#include <thread>

#include "CGauge.h"
#include "ProgramFixture.h"
#include "UpDown.h"
#include "Windows.h"
#include "flash.h"
#include "log.h"

namespace vindle::test {
namespace {

constexpr std::size_t K = 1024;

// 0, 1, .. 255, 0, 1, ..: every 256-byte block sums to 0x7F80.
Bytes Counting(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Bytes that differ from block to block, none of them 0xFF.
Bytes Image(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256) % 255);
    return bytes;
}

class FlashWindowTest : public ProgramTest {
protected:
    // The player carries `chip`; the program reaches it on COM 1 through a link that a second
    // player can take over (the port coming back after an unplug).
    void StartWith(const char* chip, const Bytes& flash, const std::string& commandLine = {}) {
        options_.chip = chip;
        options_.flash = flash;
        options_.linkPath = WorkPath("com1").toStdString();
        player = std::make_unique<sim::Player>(options_);
        settings.portPaths[0] = options_.linkPath;
        settings.portPaths[1] = WorkPath("no-such-port").toStdString();
        program = std::make_unique<TVindle>(commandLine, settings);
        program->Show();
        titles.clear();
        ASSERT_NE(Main().windowHandle(), nullptr);
        QObject::connect(Main().windowHandle(), &QWindow::windowTitleChanged,
                         [this](const QString& title) { titles << title; });
        fFlash->Timings = {std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
        ASSERT_TRUE(player->WaitForWireBytes(4, std::chrono::milliseconds(3000)));
        Pump(50);
        player->ClearLogs();
    }
    void PlugAgain() {
        player.reset();
        player = std::make_unique<sim::Player>(options_);
    }

    template <class T>
    T* Control(const char* name) {
        T* w = fFlash->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton* Upgrade() { return Control<QPushButton>("btnUpgrade"); }
    QPushButton* Backup() { return Control<QPushButton>("btnBackup"); }
    QComboBox* BinName() { return Control<QComboBox>("cbBinName"); }
    QLineEdit* BakName() { return Control<QLineEdit>("eBakName"); }
    QLineEdit* CppmKey() { return Control<QLineEdit>("edCppmKey"); }
    QCheckBox* CppmTicked() { return Control<QCheckBox>("cbCppmKey"); }
    TCGauge* Gauge() { return Control<TCGauge>("cgProgress"); }
    QStringList Log() { return Control<QPlainTextEdit>("meFLog")->toPlainText().split('\n'); }
    QStringList Slots() {
        QStringList items;
        for (int i = 0; i < BinName()->count(); ++i) items << BinName()->itemText(i);
        return items;
    }
    void SetSlots(const QStringList& items) {
        for (int i = 0; i < 4; ++i) BinName()->setItemText(i, items[i]);
    }
    bool Idle() { return !fFlash->BackupRunning && !fFlash->UpgradeRunning; }
    bool WaitForEnd(int ms = 20000) {
        return PumpUntil([&] { return Idle(); }, ms);
    }
    void WriteFile(const QString& name, const Bytes& bytes) {
        QFile file(WorkPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    Bytes ReadFile(const QString& name) {
        QFile file(WorkPath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        return Bytes(all.begin(), all.end());
    }
    Bytes FlashPart(std::size_t from, std::size_t count) {
        const Bytes all = player->FlashContent();
        return Bytes(all.begin() + static_cast<std::ptrdiff_t>(from),
                     all.begin() + static_cast<std::ptrdiff_t>(from + count));
    }
    // The main window's controls that a run locks, by their names in the form.
    std::vector<bool> MainLocks() {
        std::vector<bool> enabled;
        enabled.push_back(fLog->Frame()->isEnabled());
        enabled.push_back(Main().findChild<QWidget*>("Panel1")->isEnabled());
        for (const char* menu : {"COM1", "mBaudRate", "Window1"}) {
            enabled.push_back(Main().findChild<QMenu*>(menu)->isEnabled());
        }
        enabled.push_back(Main().findChild<QAction*>("Quit1")->isEnabled());
        return enabled;
    }

    // The main window's titles that showed a percentage, in order.
    QStringList PercentTitles() const {
        QStringList shown;
        for (const QString& title : titles) {
            if (title.endsWith(" %"))
                shown << title;
        }
        return shown;
    }

    sim::PlayerOptions options_;
    // Every title the main window showed (as the window system has it) since the start.
    QStringList titles;
};

const std::vector<bool> kAllEnabled(6, true);
const std::vector<bool> kAllLocked(6, false);

TEST_F(FlashWindowTest, ABackupThroughTheWindowIsTheFlashByteForByte) {
    StartWith("SST39SF040", Counting(512 * K));
    BakName()->setText(WorkPath("b.bin") + ";0:8192");
    const QString title = Main().windowHandle()->title();
    Backup()->click();
    EXPECT_EQ(Backup()->text(), "Cancel");
    EXPECT_FALSE(Upgrade()->isEnabled());
    EXPECT_FALSE(Main().tmPoll.isActive());
    EXPECT_EQ(MainLocks(), kAllLocked);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Log(), (QStringList{"LOG: Start to backup", "LOG: Init OK",
                                  "LOG: Flash Type - SST(SST39SF040)", "LOG: Reading....",
                                  "LOG: Finished!(F000)"}));
    EXPECT_EQ(ReadFile("b.bin"), Counting(8192));
    // A range reports its progress through the whole chip.
    ASSERT_FALSE(PercentTitles().isEmpty());
    EXPECT_EQ(PercentTitles().front(), "  0 %");
    EXPECT_EQ(PercentTitles().back(), "  1 %");
    EXPECT_EQ(Main().windowHandle()->title(), title) << "the title is back after the run";
    EXPECT_EQ(Gauge()->Progress(), 1);
    EXPECT_EQ(Backup()->text(), "Backup");
    EXPECT_TRUE(Upgrade()->isEnabled());
    EXPECT_TRUE(Main().tmPoll.isActive());
    EXPECT_EQ(MainLocks(), kAllEnabled);
    EXPECT_FALSE(Main().Link().FlashRunActive());
    // A backup sends no pre-upgrade command: the rate pair, then the link registers.
    const Bytes wire = player->WireBytes();
    ASSERT_GE(wire.size(), 6u);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 2), (Bytes{0x02, 0x00}));
    EXPECT_NE(Bytes(wire.begin() + 2, wire.begin() + 6), (Bytes{0x50, 0x12, 0x50, 0x1A}));
    EXPECT_EQ(player->MalformedCount(), 0u);
}

TEST_F(FlashWindowTest, AWholeChipBackupEndsAtOneHundredPercent) {
    StartWith("SST39SF040", Counting(512 * K));
    BakName()->setText(WorkPath("whole.bin"));
    std::vector<int> shown;
    QObject::connect(Gauge(), &TCGauge::ProgressChanged, [&](int p) { shown.push_back(p); });
    Backup()->click();
    ASSERT_TRUE(WaitForEnd(60000));
    EXPECT_EQ(Log().back(), "LOG: Finished!(0000)") << Log().join(" | ").toStdString();
    const Bytes file = ReadFile("whole.bin");
    ASSERT_EQ(file.size(), 512 * K);
    const auto differ = std::mismatch(file.begin(), file.end(), Counting(512 * K).begin());
    EXPECT_EQ(differ.first, file.end()) << "first difference at " << (differ.first - file.begin());
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 100);
    ASSERT_FALSE(PercentTitles().isEmpty());
    EXPECT_EQ(PercentTitles().back(), "  100 %");
}

TEST_F(FlashWindowTest, AnUpgradeThroughTheWindowLeavesTheImageInTheFlash) {
    const Bytes old = Counting(512 * K);
    StartWith("SST39SF040", old);
    const Bytes image = Image(3000);
    WriteFile("fw.bin", image);
    BinName()->setEditText(WorkPath("fw.bin"));
    Upgrade()->click();
    EXPECT_EQ(Upgrade()->text(), "Cancel");
    EXPECT_FALSE(Backup()->isEnabled());
    ASSERT_TRUE(WaitForEnd());
    const QStringList log = Log();
    ASSERT_GE(log.size(), 8);
    EXPECT_EQ(log.mid(0, 6),
              (QStringList{"LOG: Start to upgrade", "LOG: Flash Type - SST(SST39SF040)",
                           "LOG:Check & Backup...", "LOG: Erasing....", "LOG:Restore...",
                           "LOG: Updating...."}));
    EXPECT_TRUE(log[6].startsWith("LOG: begin : "));
    EXPECT_TRUE(log[log.size() - 2].startsWith("LOG: end : "));
    EXPECT_TRUE(log.back().startsWith("Finished!(")) << log.back().toStdString();
    EXPECT_EQ(FlashPart(0, 3000), image);
    EXPECT_EQ(FlashPart(3000, 512 * K - 3000 - 256), Bytes(512 * K - 3000 - 256, 0xFF));
    EXPECT_EQ(FlashPart(512 * K - 256, 256), Bytes(old.end() - 256, old.end()));
    ASSERT_FALSE(PercentTitles().isEmpty());
    EXPECT_EQ(PercentTitles().back(), "  100 %");
    EXPECT_EQ(Upgrade()->text(), "Upgrade");
    EXPECT_TRUE(Backup()->isEnabled());
    EXPECT_EQ(MainLocks(), kAllEnabled);
    EXPECT_EQ(Slots(), (QStringList{WorkPath("fw.bin"), "", "", ""}));
}

// The percentage shows where the task bar shows it, the main window's title, and the window's
// own title comes back when the run has ended, also when the flash window was restored or
// maximized meanwhile.
TEST_F(FlashWindowTest, TheMainWindowsTitleShowsThePercentageWhileTheRunLasts) {
    StartWith("SST39SF040", Counting(512 * K));
    ASSERT_TRUE(fFlash->Frame()->isMaximized());
    const QString displayName = QGuiApplication::applicationDisplayName();
    struct Run {
        const char* what;
        std::function<void()> atFivePercent;
        QString after;
    };
    const Run runs[] = {
        {"maximized throughout", {}, "Vindle v1.29 - [Flash upgrade]"},
        {"restored meanwhile", [&] { fFlash->Frame()->showNormal(); }, "Vindle v1.29"},
        {"maximized meanwhile", [&] { fFlash->Frame()->showMaximized(); },
         "Vindle v1.29 - [Flash upgrade]"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        EXPECT_EQ(Main().windowHandle()->title(), Main().windowTitle());
        titles.clear();
        bool acted = false;
        const auto connection =
            QObject::connect(Gauge(), &TCGauge::ProgressChanged, [&](int percent) {
                if (percent == 5 && !acted && run.atFivePercent) {
                    acted = true;
                    run.atFivePercent();
                }
            });
        BakName()->setText(WorkPath("b.bin") + ";0:65536");
        Backup()->click();
        ASSERT_TRUE(WaitForEnd());
        QObject::disconnect(connection);
        EXPECT_EQ(Log().back(), "LOG: Finished!(8000)");
        if (!run.atFivePercent) {
            EXPECT_EQ(PercentTitles(),
                      (QStringList{"  0 %", "  1 %", "  2 %", "  3 %", "  4 %", "  5 %", "  6 %",
                                   "  7 %", "  8 %", "  9 %", "  10 %", "  11 %", "  12 %"}));
        }
        ASSERT_FALSE(PercentTitles().isEmpty());
        EXPECT_EQ(PercentTitles().back(), "  12 %");
        EXPECT_EQ(Main().windowHandle()->title(), run.after);
        EXPECT_EQ(titles.back(), run.after);
        EXPECT_EQ(Main().windowTitle(), run.after);
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
    }
}

TEST_F(FlashWindowTest, TheUpgradeSendsThePreUpgradeCommandBeforeTheFlashCommands) {
    StartWith("SST39SF040", Counting(512 * K));
    BinName()->setEditText("identify");
    Upgrade()->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Log(), (QStringList{"LOG: Start to upgrade", "LOG: Flash Type - SST(SST39SF040)"}));
    // The run ends with the link reset of FlashThreadDone.
    const Bytes reset = LinkResetBytes(0x00);
    EXPECT_TRUE(PumpUntil([&] {
        const Bytes w = player->WireBytes();
        return w.size() > reset.size() && Bytes(w.end() - 6, w.end()) == reset;
    }));
    const Bytes wire = player->WireBytes();
    ASSERT_GE(wire.size(), 7u);
    // The rate pair of ApplyBaudRate, then the command as four bytes, then the run.
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 6), (Bytes{0x02, 0x00, 0x50, 0x12, 0x50, 0x1A}));
}

TEST_F(FlashWindowTest, TheWorkerWaitsWhileTheWindowShowsItsLine) {
    StartWith("SST39SF040", Counting(512 * K));
    BinName()->setEditText("identify");
    auto* memo = Control<QPlainTextEdit>("meFLog");
    bool onUserInterfaceThread = true;
    std::size_t before = 0;
    std::size_t after = 0;
    QObject::connect(memo, &QPlainTextEdit::textChanged, [&] {
        onUserInterfaceThread = onUserInterfaceThread && QThread::currentThread() == qApp->thread();
        if (memo->toPlainText() == "LOG: Start to upgrade") {
            // While the first line is being shown the worker sends nothing: it waits for it.
            player->WaitForWireBytes(6, std::chrono::milliseconds(3000));
            before = player->WireBytes().size();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            after = player->WireBytes().size();
        }
    });
    Upgrade()->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(onUserInterfaceThread);
    EXPECT_EQ(before, 6u) << "the rate pair and the pre-upgrade command alone";
    EXPECT_EQ(after, before);
    EXPECT_GT(player->WireBytes().size(), after) << "and the run went on afterwards";
}

TEST_F(FlashWindowTest, EmptyNamesAreRefusedAndNothingStarts) {
    StartWith("SST39SF040", Counting(512 * K));
    BakName()->setText("");
    Backup()->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Please assign the backup file name!"});
    EXPECT_EQ(Backup()->text(), "Backup");
    EXPECT_TRUE(Upgrade()->isEnabled());
    EXPECT_TRUE(Main().tmPoll.isActive());
    EXPECT_EQ(MainLocks(), kAllEnabled);

    // The empty image name still updates the recent list: A, empty, empty, empty.
    dialogs.messages.clear();
    SetSlots({"A", "", "", ""});
    BinName()->setEditText("");
    Upgrade()->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Please assign the BIN file name!"});
    EXPECT_EQ(Slots(), (QStringList{"", "A", "", ""}));
    EXPECT_TRUE(Idle());
    Pump(100);
    EXPECT_TRUE(player->WireBytes().empty());
}

TEST_F(FlashWindowTest, ANameOfMoreThan255CharactersIsRefusedBeforeAnythingStarts) {
    StartWith("SST39SF040", Counting(512 * K));
    const QString longName = QString(256, 'n');
    for (int which = 0; which < 2; ++which) {
        dialogs.messages.clear();
        if (which == 0) {
            BakName()->setText(longName);
            Backup()->click();
        } else {
            BinName()->setEditText(longName);
            Upgrade()->click();
        }
        ASSERT_EQ(dialogs.messages.size(), 1) << which;
        EXPECT_TRUE(dialogs.messages[0].contains("255")) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(Idle());
        EXPECT_EQ(MainLocks(), kAllEnabled);
    }
    EXPECT_EQ(Slots(), (QStringList{"", "", "", ""})) << "nothing started, nothing listed";
    // 255 characters are taken (the run then fails to open the file).
    BakName()->setText(QString(255, 'n'));
    Backup()->click();
    EXPECT_TRUE(fFlash->BackupRunning);
    ASSERT_TRUE(WaitForEnd());
    Pump(50);
    EXPECT_FALSE(player->WireBytes().empty());
}

TEST_F(FlashWindowTest, RecentListAsTheUserMeetsIt) {
    StartWith("SST39SF040", Counting(512 * K));
    struct Case {
        const char* what;
        QStringList before;
        QString typed;  // Upgrade with this name ("identify" runs end at once)
        QStringList after;
    };
    const Case cases[] = {
        {"a listed name", {"A", "B", "identify", "D"}, "identify", {"identify", "A", "B", "D"}},
        {"a new name", {"A", "B", "C", "D"}, "identify", {"identify", "A", "B", "C"}},
        {"another case",
         {"IDENTIFY", "B", "C", "D"},
         "identify",
         {"identify", "IDENTIFY", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSlots(c.before);
        BinName()->setEditText(c.typed);
        Upgrade()->click();
        EXPECT_EQ(Slots(), c.after);
        EXPECT_EQ(BinName()->currentText(), c.typed) << "the edit text stays";
        ASSERT_TRUE(WaitForEnd());
    }
    // Browse choosing B of A, B, C, D: not searched first.
    SetSlots({"A", "B", "C", "D"});
    dialogs.fileNames.push_back("B");
    Control<QPushButton>("btnBrowse")->click();
    EXPECT_EQ(Slots(), (QStringList{"B", "A", "B", "C"}));
    EXPECT_EQ(BinName()->currentText(), "B");
    EXPECT_EQ(dialogs.lastFileRequest.filter, "Bin files (*bin)|*.bin|All files (*.*)|*.*");
    EXPECT_TRUE(dialogs.lastFileRequest.mustExist);
    // Browse cancelled changes nothing.
    Control<QPushButton>("btnBrowse")->click();
    EXPECT_EQ(Slots(), (QStringList{"B", "A", "B", "C"}));
    // Picking slot 2 of A, B, C, D in the drop-down.
    SetSlots({"A", "B", "C", "D"});
    BinName()->setCurrentIndex(2);
    emit BinName()->activated(2);
    EXPECT_EQ(Slots(), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(BinName()->currentText(), "C");
    // The backup's Browse sets the name only.
    dialogs.fileNames.push_back(WorkPath("save.bin"));
    Control<QPushButton>("Button1")->click();
    EXPECT_EQ(BakName()->text(), WorkPath("save.bin"));
    EXPECT_EQ(dialogs.lastFileRequest.filter, "") << "the save dialog has no filter";
    EXPECT_EQ(Slots(), (QStringList{"C", "A", "B", "D"}));
}

TEST_F(FlashWindowTest, CppmControlsByAccessMode) {
    struct Mode {
        const char* commandLine;
        bool cppm;
        bool icons;
    };
    const Mode modes[] = {{"", false, false},         {"quenby", true, true},
                          {"QUENBY", true, true},     {"AnyQRoads", true, false},
                          {"OwlTanker", true, false}, {"other", false, false}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.commandLine);
        program.reset();
        player.reset();
        StartWith("SST39SF040", {}, m.commandLine);
        for (const char* name : {"cbCppmKey", "edCppmKey", "udCppmKey"}) {
            QWidget* w = Control<QWidget>(name);
            EXPECT_EQ(w->isVisibleTo(fFlash), m.cppm) << name;
            EXPECT_EQ(w->isEnabled(), m.cppm) << name;
        }
        const Qt::WindowFlags flags = fFlash->Frame()->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), m.icons);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), m.icons);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), m.icons);
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint) && !m.icons);
    }
}

TEST_F(FlashWindowTest, AutomaticCppmNumbering) {
    StartWith("SST39SF040", Counting(512 * K), "AnyQRoads");
    CppmTicked()->setChecked(true);
    CppmKey()->setText("0");
    // The flash's last page holds data, so records 1 and 2 of the 512-byte file get the
    // erase-first line; records 3 and 4 lie beyond the file. Nothing is erased either way.
    WriteFile("key.bin", Bytes(512, 0x11));
    BinName()->setEditText(WorkPath("key.bin"));
    const std::int32_t expected[] = {1, 2, 3, 4};
    const char* lastLine[] = {"erase chip:bin file=\"erase\" and press \"update\"",
                              "erase chip:bin file=\"erase\" and press \"update\"",
                              "ERR: fail to read input file!", "ERR: fail to read input file!"};
    for (int run = 0; run < 4; ++run) {
        if (run == 3) {
            CppmKey()->setText("7");  // typing changes nothing once numbering is on
        }
        Upgrade()->click();
        EXPECT_EQ(fFlash->Params.CppmKey, expected[run]) << run;
        EXPECT_EQ(CppmKey()->text(), QString::number(expected[run]));
        EXPECT_EQ(CppmKey()->palette().color(QPalette::Text), QColor(Qt::red));
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(Log().back(), lastLine[run]) << run;
    }
    EXPECT_EQ(player->FlashStats().erases, 0u);
    // A backup with the box ticked has no record.
    BakName()->setText(WorkPath("b.bin") + ";0:256");
    Backup()->click();
    EXPECT_EQ(fFlash->Params.CppmKey, 0);
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(FlashWindowTest, ATypedCppmNumberIsUsedEveryTimeAndTheUpDownSteps) {
    StartWith("SST39SF040", Counting(512 * K), "OwlTanker");
    CppmTicked()->setChecked(true);
    CppmKey()->setText("5");
    BinName()->setEditText("identify");
    for (int run = 0; run < 2; ++run) {
        Upgrade()->click();
        EXPECT_EQ(fFlash->Params.CppmKey, 5);
        EXPECT_EQ(CppmKey()->text(), "5");
        ASSERT_TRUE(WaitForEnd());
    }
    auto* ud = Control<TUpDown>("udCppmKey");
    ud->Click(TUDBtnType::btNext);
    EXPECT_EQ(CppmKey()->text(), "6");
    EXPECT_EQ(CppmKey()->palette().color(QPalette::Text), QColor(Qt::red));
    CppmKey()->setText("0");
    ud->Click(TUDBtnType::btPrev);
    EXPECT_EQ(CppmKey()->text(), "0");
    CppmTicked()->setChecked(false);
    ud->Click(TUDBtnType::btNext);
    EXPECT_EQ(CppmKey()->text(), "0") << "the box clear: the up-down does nothing";
    Upgrade()->click();
    EXPECT_EQ(fFlash->Params.CppmKey, 0);
    ASSERT_TRUE(WaitForEnd());
}

// A record number whose digits do not fit is refused, not taken as another record: the
// window stays as it was and nothing reaches the player.
TEST_F(FlashWindowTest, ARecordNumberThatDoesNotFitIsRefused) {
    Bytes flash = Counting(512 * K);
    std::fill(flash.end() - 256, flash.end(), 0xFF);  // a blank key page: any record would go
    StartWith("SST39SF040", flash, "AnyQRoads");
    WriteFile("key.bin", Image(3 * 204));
    BinName()->setEditText(WorkPath("key.bin"));
    CppmTicked()->setChecked(true);
    const QString refusal = QStringLiteral(
        "The CPPM key record number does not fit: please enter a record number from 1 to "
        "2147483647, or 0 for automatic numbering!");
    for (const char* typed : {"4294967298", "2147483648", "-2147483649", "99999999999999"}) {
        SCOPED_TRACE(typed);
        dialogs.messages.clear();
        CppmKey()->setText(typed);
        Upgrade()->click();
        EXPECT_EQ(dialogs.messages, QStringList{refusal});
        EXPECT_TRUE(Idle());
        EXPECT_EQ(Upgrade()->text(), "Upgrade");
        EXPECT_EQ(MainLocks(), kAllEnabled);
        EXPECT_EQ(CppmKey()->text(), typed);
        EXPECT_FALSE(fFlash->CppmKeys().AutoNumber());
        // The up-down does not step from a number that was never read right.
        dialogs.messages.clear();
        Control<TUpDown>("udCppmKey")->Click(TUDBtnType::btNext);
        EXPECT_EQ(dialogs.messages, QStringList{refusal});
        EXPECT_EQ(CppmKey()->text(), typed);
    }
    EXPECT_EQ(Slots(), (QStringList{"", "", "", ""})) << "nothing started, nothing listed";
    Pump(100);
    EXPECT_TRUE(player->WireBytes().empty());
    EXPECT_EQ(player->FlashContent(), flash);
    // The largest number that fits is taken as typed (and lies beyond the file).
    CppmKey()->setText("2147483647");
    Upgrade()->click();
    EXPECT_EQ(fFlash->Params.CppmKey, 2147483647);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Log().back(), "ERR: fail to read input file!");
    EXPECT_EQ(player->FlashContent(), flash);
}

TEST_F(FlashWindowTest, CancelConfirmedRestoresTheButtonsOnlyWhenTheWorkerHasEnded) {
    StartWith("SST39SF040", Counting(512 * K));
    player->SetSilent(true);  // the worker waits for its first answer
    BinName()->setEditText(WorkPath("never.bin"));
    Upgrade()->click();
    QPointer<FlashRW> worker = fFlash->FlashThread;
    ASSERT_FALSE(worker.isNull());
    Pump(50);
    dialogs.answer = mrOk;
    Upgrade()->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Upgrade in Progress, Terminate?"});
    // The worker's end reaches the window through its event loop: nothing restored yet.
    EXPECT_EQ(Upgrade()->text(), "Cancel");
    EXPECT_FALSE(Backup()->isEnabled());
    EXPECT_TRUE(fFlash->UpgradeRunning);
    EXPECT_EQ(MainLocks(), kAllLocked);
    ASSERT_TRUE(PumpUntil([&] { return Upgrade()->text() == "Upgrade"; }, 10000));
    EXPECT_TRUE(worker.isNull() || worker->isFinished());
    EXPECT_TRUE(Backup()->isEnabled());
    EXPECT_EQ(MainLocks(), kAllEnabled);
    EXPECT_EQ(Log().back(), "ERR: terminate upgrade/backup flash!");
    // The worker frees itself.
    ASSERT_TRUE(PumpUntil([&] { return worker.isNull(); }));
}

TEST_F(FlashWindowTest, CancelDeclinedChangesNothing) {
    StartWith("SST39SF040", Counting(512 * K));
    player->SetSilent(true);
    SetSlots({"A", "B", "C", "D"});
    BinName()->setEditText("identify");
    Upgrade()->click();
    EXPECT_EQ(Slots(), (QStringList{"identify", "A", "B", "C"}));
    SetSlots({"A", "B", "identify", "D"});
    dialogs.answer = mrCancel;
    Upgrade()->click();
    Pump(100);
    EXPECT_EQ(dialogs.messages, QStringList{"Upgrade in Progress, Terminate?"});
    EXPECT_TRUE(fFlash->UpgradeRunning);
    EXPECT_FALSE(fFlash->FlashThread->Terminated());
    EXPECT_EQ(Upgrade()->text(), "Cancel");
    EXPECT_EQ(Slots(), (QStringList{"A", "B", "identify", "D"})) << "the list is not touched";
    // Confirmed: the list is updated after the question.
    dialogs.answer = mrOk;
    Upgrade()->click();
    EXPECT_EQ(Slots(), (QStringList{"identify", "A", "B", "D"}));
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(FlashWindowTest, BackupCancelAsksItsOwnQuestion) {
    StartWith("SST39SF040", Counting(512 * K));
    player->SetSilent(true);
    BakName()->setText(WorkPath("b.bin"));
    Backup()->click();
    dialogs.answer = mrOk;
    Backup()->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Backup in Progress, Terminate?"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Log().back(), "ERR: terminate upgrade/backup flash!");
    EXPECT_TRUE(ReadFile("b.bin").empty()) << "no backup under the name";
}

TEST_F(FlashWindowTest, CancelBeforeTheFirstBlockLeavesTheFlashUntouched) {
    const Bytes old = Counting(512 * K);
    StartWith("SST39SF040", old);
    WriteFile("fw.bin", Image(4096));
    BinName()->setEditText(WorkPath("fw.bin"));
    dialogs.answer = mrOk;
    // Cancelled at the run's first line, before any flash command has an answer.
    auto* memo = Control<QPlainTextEdit>("meFLog");
    bool asked = false;
    QObject::connect(memo, &QPlainTextEdit::textChanged, [&] {
        if (!asked) {
            asked = true;
            fFlash->btnUpgradeClick();
        }
    });
    Upgrade()->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Log().front(), "LOG: Start to upgrade");
    EXPECT_EQ(Log().back(), "ERR: terminate upgrade/backup flash!");
    EXPECT_EQ(player->FlashStats().eraseCommands, 0u);
    EXPECT_EQ(player->FlashContent(), old);
}

TEST_F(FlashWindowTest, CancelBetweenBlocksStopsAfterTheBlockShown) {
    const Bytes old = Counting(512 * K);
    StartWith("SST39SF040", old);
    const Bytes image = Image(8 * 256);
    WriteFile("fw.bin", image);
    BinName()->setEditText(WorkPath("fw.bin"));
    dialogs.answer = mrOk;
    // The gauge moves after each block, while the worker waits: the cancel lands between
    // the first block and the second.
    bool asked = false;
    QObject::connect(Gauge(), &TCGauge::ProgressChanged, [&](int p) {
        if (p > 0 && !asked) {
            asked = true;
            fFlash->btnUpgradeClick();
        }
    });
    Upgrade()->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Log().back(), "ERR: terminate upgrade/backup flash!");
    EXPECT_EQ(FlashPart(0, 256), Bytes(image.begin(), image.begin() + 256));
    EXPECT_EQ(FlashPart(256, 7 * 256), Bytes(7 * 256, 0xFF)) << "no further block";
    EXPECT_EQ(FlashPart(512 * K - 256, 256), Bytes(old.end() - 256, old.end()));
}

TEST_F(FlashWindowTest, APortUnpluggedMidRunEndsItWithOneLineAndTheLinkRecovers) {
    StartWith("SST39SF040", Counting(512 * K));
    BakName()->setText(WorkPath("b.bin"));
    bool pulled = false;
    QObject::connect(Gauge(), &TCGauge::ProgressChanged, [&](int p) {
        if (p >= 5 && !pulled) {
            pulled = true;
            player->Unplug();
            // The adapter's device goes with it (a pty's number would soon serve another).
            QFile::remove(WorkPath("com1"));
        }
    });
    Backup()->click();
    ASSERT_TRUE(WaitForEnd());
    const QStringList log = Log();
    EXPECT_EQ(log.filter("ERR: ").size(), 1) << log.join(" | ").toStdString();
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log[log.size() - 2].startsWith("ERR: serial port lost!"))
        << log[log.size() - 2].toStdString();
    EXPECT_TRUE(log.filter("Finished").isEmpty());
    EXPECT_TRUE(ReadFile("b.bin").empty());
    // What was read stays beside the name, and the last line says where.
    const Bytes kept = ReadFile("b.bin.part");
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(kept, Counting(kept.size()));
    EXPECT_EQ(log.back(), QStringLiteral("LOG: the blocks read so far (%1 bytes) are kept in %2")
                              .arg(kept.size())
                              .arg(WorkPath("b.bin.part")));
    // The window is back; the link reset found no port and said so.
    EXPECT_EQ(Backup()->text(), "Backup");
    EXPECT_TRUE(Upgrade()->isEnabled());
    EXPECT_EQ(MainLocks(), kAllEnabled);
    EXPECT_EQ(dialogs.messages, QStringList{"COM port error, please check COM port setting!"});

    // The adapter comes back: a reset opens it and the next run works.
    PlugAgain();
    dialogs.messages.clear();
    Main().btnRstClick();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    Control<QPlainTextEdit>("meFLog")->clear();
    BakName()->setText(WorkPath("again.bin") + ";0:512");
    Backup()->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Log().back(), "LOG: Finished!(FF00)");
    EXPECT_EQ(ReadFile("again.bin"), Counting(512));
}

TEST_F(FlashWindowTest, APortThatCannotBeOpenedEndsTheRunAtOnce) {
    StartWith("SST39SF040", Counting(512 * K));
    Main().SelectPort(2);  // a device that does not exist
    dialogs.messages.clear();
    BakName()->setText(WorkPath("b.bin"));
    Backup()->click();
    // The run starts all the same and ends at once with one line.
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(Log().back().startsWith("ERR: serial port lost!")) << Log().back().toStdString();
    EXPECT_TRUE(Log().filter("Finished").isEmpty());
    EXPECT_EQ(Backup()->text(), "Backup");
    EXPECT_EQ(MainLocks(), kAllEnabled);
    EXPECT_TRUE(ReadFile("b.bin").empty());
}

TEST_F(FlashWindowTest, ClosingTheProgramDuringARunCancelsItAndClosesWhenItHasEnded) {
    StartWith("SST39SF040", Counting(512 * K));
    player->SetSilent(true);
    BakName()->setText(WorkPath("b.bin"));
    Backup()->click();
    Pump(50);
    // Declined: the run goes on and the program stays.
    dialogs.answer = mrCancel;
    Main().close();
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(fFlash->BackupRunning);
    EXPECT_FALSE(fFlash->FlashThread->Terminated());
    EXPECT_EQ(dialogs.messages, QStringList{"Backup in Progress, Terminate?"});
    // Confirmed: the window stays until the worker has ended, then closes.
    dialogs.answer = mrOk;
    Main().close();
    EXPECT_TRUE(Main().isVisible());
    ASSERT_TRUE(PumpUntil([&] { return !Main().isVisible(); }, 10000));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Log().back(), "ERR: terminate upgrade/backup flash!");
    EXPECT_TRUE(ReadFile("b.bin").empty()) << "no half-written backup under the name";
}

TEST_F(FlashWindowTest, TheProgramEndingDuringARunWaitsForTheWorker) {
    StartWith("SST39SF040", Counting(512 * K));
    player->SetSilent(true);
    BakName()->setText(WorkPath("b.bin"));
    Backup()->click();
    Pump(50);
    ASSERT_TRUE(fFlash->BackupRunning);
    program.reset();  // no hang, no worker left on freed objects
    EXPECT_TRUE(ReadFile("b.bin").empty());
}

TEST_F(FlashWindowTest, ADoubleClickClearsTheLog) {
    StartWith("SST39SF040", Counting(512 * K));
    BinName()->setEditText("identify");
    Upgrade()->click();
    ASSERT_TRUE(WaitForEnd());
    auto* memo = Control<QPlainTextEdit>("meFLog");
    ASSERT_FALSE(memo->toPlainText().isEmpty());
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

// "64 SW mode": stage 1 installs the loader through the window, the restart message is answered
// by restarting the player (its 8051 core then runs the loader), and stage 2 sends the image.
class TwoStageWindowTest : public FlashWindowTest {
protected:
    // Ticks the mode, names `image` and presses Upgrade; the restart message restarts the
    // player and notes how many bytes the wire held while it was open.
    void UpgradeInTwoStages(const Bytes& image) {
        Control<QCheckBox>("CheckBox1")->setChecked(true);
        WriteFile("fw.bin", image);
        BinName()->setEditText(WorkPath("fw.bin"));
        dialogs.onMessageBox = [this] {
            wireAtRestart = player->WireBytes().size();
            lockedAtRestart = MainLocks() == kAllLocked && Upgrade()->text() == "Cancel";
            player->Restart();
        };
        Upgrade()->click();
    }
    std::size_t wireAtRestart = 0;
    bool lockedAtRestart = false;
};

TEST_F(TwoStageWindowTest, TheImageGoesThroughTheLoaderAndTheLastPageStays) {
    const std::size_t sizes[] = {300, 5000};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        program.reset();
        player.reset();
        dialogs.messages.clear();
        dialogs.captions.clear();
        const Bytes old = Counting(512 * K);
        StartWith("SST39SF040", old);
        const Bytes image = Image(size);
        UpgradeInTwoStages(image);
        ASSERT_TRUE(WaitForEnd(60000));
        const QStringList log = Log();
        ASSERT_EQ(log.size(), 18) << log.join(" | ").toStdString();
        EXPECT_EQ(log.mid(0, 8),
                  (QStringList{"LOG: Start to upgrade", "Init: OK", "bManuId=191,bDevId=183",
                               "LOG: Flash Type - SST(SST39SF040)", "LOG:Check & Backup...",
                               "LOG: Erasing....", "LOG:Restore...", "LOG: Updating...."}));
        EXPECT_TRUE(log[8].startsWith("LOG: begin : ")) << log[8].toStdString();
        EXPECT_TRUE(log[9].startsWith("LOG: end : ")) << log[9].toStdString();
        EXPECT_TRUE(log[10].startsWith("Finished!(")) << log[10].toStdString();
        EXPECT_EQ(log.mid(11), (QStringList{"7264connect", "LOG: send head...", "7264backup...",
                                            "7264chip erase...", "7264restore...",
                                            "7264Send data...", "7264Finish"}));
        EXPECT_EQ(dialogs.messages,
                  QStringList{"Please restart your DVD PLAYER and press OK to continue"});
        EXPECT_EQ(dialogs.captions, QStringList{""});
        EXPECT_TRUE(lockedAtRestart) << "the window stays locked while the message is open";
        // After OK the link reset: the rate pair, then the reply-mode pairs.
        const Bytes wire = player->WireBytes();
        ASSERT_GE(wire.size(), wireAtRestart + 6);
        EXPECT_EQ(Bytes(wire.begin() + static_cast<std::ptrdiff_t>(wireAtRestart),
                        wire.begin() + static_cast<std::ptrdiff_t>(wireAtRestart + 6)),
                  (Bytes{0x02, 0x00, 0x00, 0x13, 0x01, 0x00}));
        EXPECT_EQ(FlashPart(0, size), image);
        EXPECT_EQ(FlashPart(size, 512 * K - size - 256), Bytes(512 * K - size - 256, 0xFF));
        EXPECT_EQ(FlashPart(512 * K - 256, 256), Bytes(old.end() - 256, old.end()));
        ASSERT_FALSE(PercentTitles().isEmpty());
        EXPECT_EQ(PercentTitles().back(), "  100 %");
        EXPECT_EQ(Gauge()->Progress(), 100);
        EXPECT_TRUE(dialogs.defaultNoQuestions.isEmpty()) << "the simulated player is not asked";
        EXPECT_EQ(Upgrade()->text(), "Upgrade");
        EXPECT_TRUE(Upgrade()->isEnabled());
        EXPECT_EQ(Backup()->text(), "Backup");
        EXPECT_TRUE(Backup()->isEnabled());
        EXPECT_EQ(MainLocks(), kAllEnabled);
        EXPECT_TRUE(Main().tmPoll.isActive());
        EXPECT_FALSE(Main().Link().FlashRunActive());
    }
}

// Behind a port that is not the simulated player, "64 SW mode" asks before it erases the chip
// and installs the loader, and No (the default) leaves everything as it was.
TEST_F(TwoStageWindowTest, ARealPortIsAskedFirstAndNoLeavesThePlayerAsItWas) {
    const Bytes old = Counting(512 * K);
    StartWith("SST39SF040", old);
    // The simulated player stands for a real serial port here.
    Main().cCom.SetPseudoTerminalCheck([](const std::string&) { return false; });
    SetSlots({"A", "B", "C", "D"});
    Control<QCheckBox>("CheckBox1")->setChecked(true);
    WriteFile("fw.bin", Image(300));
    BinName()->setEditText(WorkPath("fw.bin"));
    Upgrade()->click();
    ASSERT_EQ(dialogs.defaultNoQuestions.size(), 1);
    const QString question = dialogs.defaultNoQuestions[0];
    EXPECT_EQ(question,
              QStringLiteral(
                  "\"64 SW mode\" will erase the whole flash of the player on %1, its firmware "
                  "included, and install in its place a loader that runs only on the simulated "
                  "player's hardware model.\n\n%1 is a serial port, not the simulated player: a "
                  "real player would be left without firmware and would not start again.\n\n"
                  "Erase the player's flash and install the loader?")
                  .arg(WorkPath("com1")));
    EXPECT_EQ(dialogs.messages, QStringList{question});
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Upgrade()->text(), "Upgrade");
    EXPECT_TRUE(Backup()->isEnabled());
    EXPECT_EQ(MainLocks(), kAllEnabled);
    EXPECT_TRUE(Main().tmPoll.isActive());
    EXPECT_FALSE(Main().Link().FlashRunActive());
    EXPECT_EQ(Control<QPlainTextEdit>("meFLog")->toPlainText(), "");
    EXPECT_EQ(Slots(), (QStringList{"A", "B", "C", "D"})) << "as if Upgrade was never pressed";
    Pump(100);
    EXPECT_TRUE(player->WireBytes().empty()) << "not even the pre-upgrade command";
    EXPECT_EQ(player->FlashContent(), old);

    // Identifying, erasing by name and writing a key page are not asked about.
    for (const char* name : {"identify", "ERASE"}) {
        SCOPED_TRACE(name);
        BinName()->setEditText(name);
        Upgrade()->click();
        EXPECT_FALSE(Idle());
        ASSERT_TRUE(WaitForEnd());
    }
    EXPECT_EQ(dialogs.defaultNoQuestions.size(), 1);

    // Yes: the upgrade goes on as ever.
    dialogs.messages.clear();
    dialogs.defaultNoAnswer = mrYes;
    const Bytes image = Image(300);
    UpgradeInTwoStages(image);
    ASSERT_EQ(dialogs.defaultNoQuestions.size(), 2);
    ASSERT_TRUE(WaitForEnd(60000));
    EXPECT_EQ(Log().back(), "7264Finish");
    EXPECT_EQ(FlashPart(0, image.size()), image);
}

TEST_F(TwoStageWindowTest, ACancelWhileWaitingForTheLoaderEndsTheRunWithoutALine) {
    const Bytes old = Counting(512 * K);
    StartWith("SST39SF040", old);
    Control<QCheckBox>("CheckBox1")->setChecked(true);
    WriteFile("fw.bin", Image(300));
    BinName()->setEditText(WorkPath("fw.bin"));
    // The player is not restarted: no loader greets.
    dialogs.onMessageBox = [this] { wireAtRestart = player->WireBytes().size(); };
    Upgrade()->click();
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.messages.isEmpty(); }, 30000));
    // The worker resets the link and then waits for the greeting.
    ASSERT_TRUE(PumpUntil([&] { return player->WireBytes().size() >= wireAtRestart + 6; }));
    Pump(100);
    ASSERT_TRUE(fFlash->UpgradeRunning);
    const QStringList before = Log();
    EXPECT_TRUE(before.back().startsWith("Finished!(")) << before.back().toStdString();
    dialogs.answer = mrOk;
    Upgrade()->click();
    EXPECT_EQ(dialogs.messages,
              (QStringList{"Please restart your DVD PLAYER and press OK to continue",
                           "Upgrade in Progress, Terminate?"}));
    ASSERT_TRUE(WaitForEnd(10000));
    EXPECT_EQ(Log(), before) << "no further line";
    EXPECT_EQ(Upgrade()->text(), "Upgrade");
    EXPECT_TRUE(Backup()->isEnabled());
    EXPECT_EQ(MainLocks(), kAllEnabled);
    EXPECT_TRUE(Main().tmPoll.isActive());
    // Stage 1 stands: the loader's first bytes and the last page kept.
    EXPECT_EQ(FlashPart(512 * K - 256, 256), Bytes(old.end() - 256, old.end()));
    EXPECT_NE(FlashPart(0, 256), Bytes(256, 0xFF));
}

TEST_F(FlashWindowTest, TheGaugeKeepsItsProgressWithinTheRange) {
    TCGauge gauge;
    gauge.SetProgress(142);
    EXPECT_EQ(gauge.Progress(), 100);
    EXPECT_EQ(gauge.PercentText(), "100%");
    gauge.SetProgress(-5);
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.SetProgress(42);
    EXPECT_EQ(gauge.PercentText(), "42%");
}

}  // namespace
}  // namespace vindle::test
