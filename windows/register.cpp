#include "register.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <algorithm>
#include <array>

#include "AccessMode.h"
#include "AccessTypes.h"
#include "AddressStepping.h"
#include "AddressText.h"
#include "CommandPackets.h"
#include "Dialogs.h"
#include "Guarded.h"
#include "HexText.h"
#include "Latin1Text.h"
#include "MemDump.h"
#include "RefreshInterval.h"
#include "RefreshStep.h"
#include "Windows.h"
#include "log.h"
#include "main.h"
#include "ui_register.h"

namespace vindle {

namespace {

constexpr int kBoxLength = 8;  // what can be typed into the address and data boxes
constexpr int kBoxFontPixels = 15;
constexpr int kGridFontPixels = 12;
constexpr int kGridRowHeight = 20;
constexpr std::array<int, kRefreshColumns> kGridColumnWidths = {40, 57, 123, 98, 132};

// The raw item indexes whose decisions do not follow the access type that is finally sent.
constexpr int kReadAtOnceIndex = 5;  // "RISC DRAM": a symbol choice reads at once
constexpr int kNoWriteIndexes[] = {11, 12};

constexpr const char* kOwlTankerTypes[] = {"8032 XDATA", "8032 IDATA", "DRAM (BYTE)",
                                           "DRAM (DWORD)", "TEST DATA"};
constexpr const char* kPlainTypes[] = {"8032 XDATA", "8032 IDATA"};
constexpr int kOwlTankerColumns = 2;

constexpr char kMapFileFilter[] = "*.TXT|*.TXT|*.*|*.*";
constexpr char kMapFileExtension[] = "TXT";

QColor WindowTextColour() {
    return QApplication::palette().color(QPalette::Text);
}

}  // namespace

TfReg::TfReg(const TAccessMode& access, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfReg>()), access_(access) {
    ui->setupUi(this);
    // The grid gets its shape once the form has hidden its headers: a header still shown
    // measures every section's text as the sections come.
    ui->sgAReg->setColumnCount(kRefreshColumns);
    ui->sgAReg->setRowCount(kRefreshInitialRows);
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(ui->eAddr), static_cast<QLineEdit*>(ui->eData)}) {
        QFont font = box->font();
        font.setPixelSize(kBoxFontPixels);
        box->setFont(font);
    }
    QFont gridFont = ui->sgAReg->font();
    gridFont.setPixelSize(kGridFontPixels);
    ui->sgAReg->setFont(gridFont);
    ui->sgAReg->verticalHeader()->setMinimumSectionSize(1);
    ui->sgAReg->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    for (int c = 0; c < kRefreshColumns; ++c) {
        ui->sgAReg->setColumnWidth(c, kGridColumnWidths[static_cast<std::size_t>(c)]);
    }
    ui->sgAReg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->sgAReg->viewport()->installEventFilter(this);
    // Inline completion would make a typed prefix equal a whole name and choose it.
    ui->cbVName->setCompleter(nullptr);
    ui->cbVName->lineEdit()->installEventFilter(this);
    // The keyboard's keys and the focus reach the combo, which hands them to its edit field
    // without the field's event filters.
    ui->cbVName->installEventFilter(this);
    dSymbol.filter = QString::fromLatin1(kMapFileFilter);
    dSymbol.defaultExt = QString::fromLatin1(kMapFileExtension);
    dSymbol.mustExist = true;
    // A failing "autoread.txt" is shown once, from the event loop; the run goes on.
    AutoRead.OnFailure = [this](const std::string& error) {
        const QString text =
            QString::fromLocal8Bit(error) + QStringLiteral(
                                                "\nThe refresh values are no longer saved to the "
                                                "file; \"Start\" opens it again.");
        QTimer::singleShot(0, this, [text] { Dialogs().ShowException(text); });
    };
    refTimer.setSingleShot(false);
    refTimer.setInterval(kDefaultRefreshInterval);
    ShowRefreshGrid();
    ConnectControls();

    Guarded([this] { FormCreate(); });
    ApplyAccessMode();
}

TfReg::~TfReg() = default;

void TfReg::ConnectControls() {
    ConnectGuarded(ui->btnRead, &QPushButton::clicked, this, &TfReg::btnReadClick);
    ConnectGuarded(ui->btnWrite, &QPushButton::clicked, this, &TfReg::btnWriteClick);
    connect(ui->udAddr, &TUpDown::OnClick, this,
            [this](TUDBtnType button) { Guarded([&] { udAddrClick(button); }); });
    connect(ui->eData, &TFilterAlignEdit::OnKeyPress, this, &TfReg::eDataKeyPress,
            Qt::DirectConnection);
    ConnectGuarded(ui->rgType, &TRadioGroup::OnClick, this, &TfReg::rgTypeClick);
    // A text the program writes beyond the typing limit stays whole; once the user has
    // shortened it, the limit is back.
    for (QLineEdit* box :
         {static_cast<QLineEdit*>(ui->eAddr), static_cast<QLineEdit*>(ui->eData)}) {
        connect(box, &QLineEdit::textChanged, this, [box](const QString& text) {
            if (box->maxLength() > kBoxLength) {
                box->setMaxLength(std::max(kBoxLength, static_cast<int>(text.size())));
            }
        });
    }

    ConnectGuarded(ui->chkARfsh, &QCheckBox::toggled, this, &TfReg::chkARfshClick);
    ConnectGuarded(ui->tbSpeed, &QSlider::valueChanged, this, &TfReg::tbSpeedChange);
    ConnectGuarded(ui->eShowTime, &QLineEdit::textChanged, this, &TfReg::eShowTimeChange);
    ConnectGuarded(ui->btnRefresh, &QPushButton::clicked, this, &TfReg::btnRefreshClick);
    ConnectGuarded(ui->btnRfStop, &QPushButton::clicked, this, &TfReg::btnRfStopClick);
    ConnectGuarded(&refTimer, &QTimer::timeout, this, &TfReg::refTimerTimer);
    ConnectGuarded(ui->btnAdd, &QPushButton::clicked, this, &TfReg::btnAddClick);
    ConnectGuarded(ui->btnInsert, &QPushButton::clicked, this, &TfReg::btnInsertClick);
    ConnectGuarded(ui->btnRemove, &QPushButton::clicked, this, &TfReg::btnRemoveClick);
    ConnectGuarded(ui->btnClrAll, &QPushButton::clicked, this, &TfReg::btnClrAllClick);
    ConnectGuarded(ui->btnClrData, &QPushButton::clicked, this, &TfReg::btnClrDataClick);
    ConnectGuarded(ui->btnClrFile, &QPushButton::clicked, this, &TfReg::btnClrFileClick);

    ConnectGuarded(ui->btMapFile, &QPushButton::clicked, this, &TfReg::btMapFileClick);
    ConnectGuarded(ui->cbVName, &QComboBox::editTextChanged, this, &TfReg::cbVNameTextChanged);
    ConnectGuarded(ui->cbVName, &QComboBox::currentIndexChanged, this, &TfReg::cbVNameItemChosen);
}

void TfReg::FormCreate() {
    symbols_ = SymbolList();
    FRefreshing = false;
}

void TfReg::ApplyAccessMode() {
    if (access_.Extended() && !access_.OwlTanker()) {
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(ui->cbVName), static_cast<QWidget*>(ui->btMapFile),
                       static_cast<QWidget*>(ui->autoGroup)}) {
        w->setEnabled(false);
        w->hide();
    }
    QStringList items;
    if (access_.OwlTanker()) {
        ui->rgType->SetColumns(kOwlTankerColumns);
        for (const char* item : kOwlTankerTypes) items << QString::fromLatin1(item);
    } else {
        for (const char* item : kPlainTypes) items << QString::fromLatin1(item);
    }
    ui->rgType->ClearItems();
    for (const QString& item : items) {
        ui->rgType->AddItem(item);
    }
}

void TfReg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing: restoring the minimized window must not empty the list.
    if (!shown_) {
        shown_ = true;
        Guarded([this] { FormShow(); });
    }
}

void TfReg::FormShow() {
    ClearRefreshGrid();
}

bool TfReg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->sgAReg->viewport() && (event->type() == QEvent::MouseButtonPress ||
                                              event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        Guarded([&] { sgARegMouseDown(mouse->button(), point); });
        return true;
    }
    // Leaving the combo finishes its editing, and it then selects the item that matches its
    // text: that names nothing new, so it must not apply the name again.
    if (watched == ui->cbVName && event->type() == QEvent::FocusOut) {
        MarkSymbolBoxEdited();
    }
    if ((watched == ui->cbVName->lineEdit() || watched == ui->cbVName) &&
        event->type() == QEvent::KeyPress) {
        MarkSymbolBoxEdited();
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty()) {
            Guarded([this] { cbVNameKeyPress(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- single access ----

void TfReg::SendRegisterCommand(RegisterAccess access, std::uint8_t type, std::uint32_t address,
                                std::uint32_t data) {
    PacketOptions options;
    options.owlTanker = access_.OwlTanker();
    options.dotted = AddressHasPoint();
    const auto packet =
        BuildCommandPacket(access == RegisterAccess::Write, type, address, data, options);
    if (!packet.empty()) {
        fMain->SendCommand(packet.data(), packet.size());
    }
}

bool TfReg::AddressHasPoint() const {
    return ui->eAddr->text().contains('.');
}

bool TfReg::LittleEndian() const {
    return ui->cbLittleEndian->isChecked();
}

void TfReg::SetDataColour(const QColor& colour) {
    QPalette palette = ui->eData->palette();
    palette.setColor(QPalette::Text, colour);
    ui->eData->setPalette(palette);
}

void TfReg::SetProgramText(QLineEdit& box, const QString& text) {
    box.setMaxLength(std::max(kBoxLength, static_cast<int>(text.size())));
    box.setText(text);
}

void TfReg::SetAddressText(const QString& text) {
    SetProgramText(*ui->eAddr, text);
}

void TfReg::ShowReadValue(const QString& text) {
    // A reply of more than four bytes shows two digits per byte, more than can be typed.
    SetProgramText(*ui->eData, text);
    SetDataColour(Qt::red);
}

bool TfReg::CheckInput(InputCheck check) {
    if (ui->eAddr->text().isEmpty()) {
        Dialogs().ShowMessage(QStringLiteral("Please assign the address!"));
        return false;
    }
    if (check == InputCheck::AddressOnly) {
        return true;
    }
    if (ui->eData->text().isEmpty()) {
        Dialogs().ShowMessage(QStringLiteral("Please assign the data!"));
        return false;
    }
    return true;
}

void TfReg::LeaveTransparentMode() {
    if (fMain->Rx.FrameMode != 0 || fLog == nullptr) {
        return;
    }
    // Unticking runs the log's handler when the box was ticked; the second run is ours, so
    // the player sees two link resets.
    fLog->SetTransparentTicked(false);
    fLog->cbTranModeClick();
}

void TfReg::btnReadClick() {
    if (!CheckInput(InputCheck::AddressOnly)) {
        return;
    }
    LeaveTransparentMode();
    const int index = ui->rgType->ItemIndex();
    const auto request = ResolveAddress(AddressUse::Read, ToLatin1(ui->eAddr->text()), index);
    if (!request) {
        return;
    }
    SetDataColour(WindowTextColour());
    if (fMemDump != nullptr && fMemDump->FDumpActive) {
        // A read of the dump may still be unanswered: its reply comes before this one's.
        fMain->Rx.TakeOverPendingRead();
        fMemDump->TakeOver();  // the replies from now on are this window's
    }
    // No type selected is -1, which as a byte is 255: no packet, but the read is awaited.
    SendRegisterCommand(RegisterAccess::Read, static_cast<std::uint8_t>(index), request->address,
                        0);
    fMain->Rx.PendingRequest = rkRead;
}

void TfReg::btnWriteClick() {
    if (!CheckInput(InputCheck::AddressAndData)) {
        return;
    }
    LeaveTransparentMode();
    const int index = ui->rgType->ItemIndex();
    const auto request = ResolveAddress(AddressUse::Write, ToLatin1(ui->eAddr->text()), index);
    if (!request) {
        return;
    }
    if (request->notHex) {
        Dialogs().ShowMessage(QStringLiteral("Cannot write to the address \"") + ui->eAddr->text() +
                              QStringLiteral("\": it is not a hexadecimal number."));
        return;
    }
    SetDataColour(WindowTextColour());
    const auto value = static_cast<std::uint32_t>(HexToInt(ToLatin1(ui->eData->text())));
    if (request->fourByte) {
        SendRegisterCommand(RegisterAccess::Write, atFourByte, request->address, 0);
    } else {
        SendRegisterCommand(RegisterAccess::Write, static_cast<std::uint8_t>(index),
                            request->address, value);
    }
}

void TfReg::udAddrClick(TUDBtnType button) {
    const StepDirection direction =
        button == TUDBtnType::btNext ? StepDirection::Up : StepDirection::Down;
    const auto text = StepAddress(ToLatin1(ui->eAddr->text()), direction, ui->rgType->ItemIndex());
    if (!text) {
        return;
    }
    SetAddressText(FromLatin1(*text));
    btnReadClick();
}

void TfReg::eDataKeyPress(char&) {
    SetDataColour(Qt::red);
}

void TfReg::rgTypeClick() {
    const int index = ui->rgType->ItemIndex();
    const bool noWrite = std::find(std::begin(kNoWriteIndexes), std::end(kNoWriteIndexes), index) !=
                         std::end(kNoWriteIndexes);
    ui->btnWrite->setEnabled(!noWrite);
}

// ---- auto refresh: the grid ----

void TfReg::ShowRefreshCell(int row, int column) {
    if (row < 0 || row >= ui->sgAReg->rowCount()) {
        return;  // a late reply for a row that Remove has taken away
    }
    QTableWidgetItem* item = ui->sgAReg->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        if (row == 0 || column == rcNo) {
            // The header row and the number column are fixed cells.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(palette().button());
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        ui->sgAReg->setItem(row, column, item);
    }
    item->setText(FromLatin1(refreshList_.Cell(row, column)));
}

void TfReg::ShowRefreshGrid() {
    QTableWidget* grid = ui->sgAReg;
    const int rows = refreshList_.RowCount();
    const int currentRow = grid->currentRow();
    const int currentColumn = grid->currentColumn();
    grid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kRefreshColumns; ++c) {
            ShowRefreshCell(r, c);
        }
    }
    // The grid always has a current cell below the header, as the first one at the start.
    const int row = std::clamp(currentRow, 1, rows - 1);
    const int column = std::clamp(currentColumn, 1, kRefreshColumns - 1);
    if (row != currentRow || column != currentColumn) {
        grid->setCurrentCell(row, column);
    }
}

bool TfReg::SelectedRowHasNumber() const {
    return !refreshList_.Cell(ui->sgAReg->currentRow(), rcNo).empty();
}

void TfReg::ClearRefreshGrid() {
    refreshList_.ClearRefreshGrid();
    ShowRefreshGrid();
}

RefreshEntry TfReg::EntryFromControls() const {
    return RefreshEntry{ui->rgRWOption->ItemIndex() == 0,
                        ToLatin1(ui->rgType->ItemText(ui->rgType->ItemIndex())),
                        ToLatin1(ui->eAddr->text()), ToLatin1(ui->eData->text())};
}

std::vector<std::string> TfReg::TypeItems() const {
    std::vector<std::string> items;
    for (const QString& item : ui->rgType->Items()) {
        items.push_back(ToLatin1(item));
    }
    return items;
}

void TfReg::AddRefreshRow() {
    refreshList_.Add(EntryFromControls());
    ShowRefreshGrid();
}

bool TfReg::CheckNewEntry() {
    const bool write = ui->rgRWOption->ItemIndex() != 0;
    if (!CheckInput(write ? InputCheck::AddressAndData : InputCheck::AddressOnly)) {
        return false;
    }
    if (refreshList_.IsFull()) {
        Dialogs().ShowMessage(QString::fromLatin1(kTooManyRowsMessage));
        return false;
    }
    // The walk reads an entry's address as hex only; a write to a dotted or comma text would
    // go to -1, all bits set.
    if (write && !HexNumber(ToLatin1(ui->eAddr->text()))) {
        Dialogs().ShowMessage(QStringLiteral("Cannot write to the address \"") + ui->eAddr->text() +
                              QStringLiteral("\": the refresh list writes to hexadecimal "
                                             "addresses only."));
        return false;
    }
    return true;
}

void TfReg::btnAddClick() {
    if (CheckNewEntry()) {
        AddRefreshRow();
    }
}

void TfReg::btnInsertClick() {
    if (!CheckNewEntry()) {
        return;
    }
    refreshList_.Insert(ui->sgAReg->currentRow(), EntryFromControls());
    ShowRefreshGrid();
}

void TfReg::btnRemoveClick() {
    const int column = ui->sgAReg->currentColumn();
    const int selected = refreshList_.Remove(ui->sgAReg->currentRow());
    ShowRefreshGrid();
    ui->sgAReg->setCurrentCell(selected, std::max(column, 1));
}

void TfReg::btnClrAllClick() {
    ui->btnRemove->setEnabled(false);
    ui->btnInsert->setEnabled(false);
    ClearRefreshGrid();
}

void TfReg::btnClrDataClick() {
    refreshList_.ClearData();
    ShowRefreshGrid();
}

void TfReg::btnClrFileClick() {
    AutoRead.Clear();
}

void TfReg::sgARegMouseDown(Qt::MouseButton button, const QPoint& point) {
    if (button != Qt::LeftButton) {
        return;
    }
    QTableWidget* grid = ui->sgAReg;
    const QModelIndex index = grid->indexAt(point);
    const int row = index.isValid() ? index.row() : -1;
    const int column = index.isValid() ? index.column() : -1;
    if (row >= 1 && column == rcNo) {
        const int current = grid->currentColumn() == rcReadWrite ? rcData : rcReadWrite;
        grid->setCurrentCell(row, current, QItemSelectionModel::NoUpdate);
        grid->clearSelection();
        grid->setRangeSelected(QTableWidgetSelectionRange(row, rcReadWrite, row, rcData), true);
        if (refreshList_.Cell(row, rcNo).empty()) {
            SetEditButtons(false);
        } else if (ui->chkARfsh->isChecked()) {
            SetEditButtons(true);
        }
        return;
    }
    if (row >= 1 && column > rcNo) {
        grid->setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect);
    }
    SetEditButtons(false);
}

void TfReg::SetEditButtons(bool enabled) {
    ui->btnRemove->setEnabled(enabled);
    ui->btnInsert->setEnabled(enabled);
}

// ---- auto refresh: the run ----

void TfReg::ChangeRefTimer(bool enabled) {
    refTimerEnabled_ = enabled;
    if (enabled && refInterval_ > 0) {
        if (!refTimer.isActive()) {
            refTimer.start();
        }
    } else {
        refTimer.stop();
    }
}

void TfReg::SetRefreshInterval(int ms) {
    refInterval_ = ms;
    // A QTimer of 0 ms would fire at every turn of the event loop; 0 means no ticks here.
    if (ms > 0) {
        refTimer.setInterval(ms);
    }
    if (refTimerEnabled_) {
        refTimer.stop();
        ChangeRefTimer(true);
    }
}

void TfReg::SetRunButtons(bool running) {
    ui->btnRfStop->setEnabled(running);
    for (QWidget* w : {ui->btnRefresh, ui->btnClrAll, ui->btnAdd, ui->btnRemove, ui->btnInsert}) {
        w->setEnabled(!running);
    }
}

void TfReg::chkARfshClick() {
    if (ui->chkARfsh->isChecked()) {
        ui->btnRead->setEnabled(false);
        ui->btnWrite->setEnabled(false);
        for (QWidget* w :
             {static_cast<QWidget*>(ui->btnAdd), static_cast<QWidget*>(ui->btnClrAll),
              static_cast<QWidget*>(ui->btnClrData), static_cast<QWidget*>(ui->btnClrFile),
              static_cast<QWidget*>(ui->tbSpeed), static_cast<QWidget*>(ui->btnRefresh)}) {
            w->setEnabled(true);
        }
        SetEditButtons(SelectedRowHasNumber());
        AutoRead.Open();
        return;
    }
    if (ui->btnRfStop->isEnabled()) {
        btnRfStopClick();
    }
    ui->btnRead->setEnabled(true);
    ui->btnWrite->setEnabled(true);
    for (QWidget* w : {static_cast<QWidget*>(ui->btnAdd), static_cast<QWidget*>(ui->btnRemove),
                       static_cast<QWidget*>(ui->btnInsert), static_cast<QWidget*>(ui->btnClrAll),
                       static_cast<QWidget*>(ui->btnClrData), static_cast<QWidget*>(ui->btnClrFile),
                       static_cast<QWidget*>(ui->tbSpeed), static_cast<QWidget*>(ui->btnRefresh),
                       static_cast<QWidget*>(ui->btnRfStop)}) {
        w->setEnabled(false);
    }
    ChangeRefTimer(false);
    AutoRead.Close();
}

void TfReg::tbSpeedChange() {
    const auto interval = TrackBarInterval(ui->tbSpeed->value());
    if (!interval) {
        return;
    }
    ui->eShowTime->setText(QString::number(*interval));
    SetRefreshInterval(*interval);
}

void TfReg::eShowTimeChange() {
    if (const auto interval = IntervalFromText(ToLatin1(ui->eShowTime->text()))) {
        SetRefreshInterval(*interval);
    }
}

void TfReg::btnRefreshClick() {
    if (refreshList_.FRefreshRows() == 0 && !ui->eAddr->text().contains(',')) {
        return;
    }
    LeaveTransparentMode();
    FRefreshing = true;
    ChangeRefTimer(true);
    SetRunButtons(true);
    FRefreshRow = 1;
    AutoRead.Open();
    AutoRead.WriteHeader(refreshList_);
}

void TfReg::refTimerTimer() {
    const RefreshTick tick =
        RefreshStep(refreshList_, FRefreshRow, ToLatin1(ui->eAddr->text()), TypeItems());
    FRefreshRow = tick.nextRow;
    switch (tick.action) {
        case RefreshAction::None:
            break;
        case RefreshAction::FourByteWrite:
            SendRegisterCommand(RegisterAccess::Write, atFourByte, tick.address, 0);
            break;
        case RefreshAction::Read:
            ChangeRefTimer(false);
            refreshList_.SetData(tick.row, {});
            ShowRefreshCell(tick.row, rcData);
            SendRegisterCommand(RegisterAccess::Read, tick.type, tick.address, 0);
            fMain->Rx.PendingRequest = rkMonitor;
            break;
        case RefreshAction::Write:
            SendRegisterCommand(RegisterAccess::Write, tick.type, tick.address, tick.value);
            break;
    }
}

void TfReg::ShowMonitorValue(const QString& text) {
    const int row = FRefreshRow;
    const RefreshReply reply = StoreRefreshReply(refreshList_, row, ToLatin1(text), FRefreshing);
    ShowRefreshCell(row, rcData);
    if (!FRefreshing) {
        return;
    }
    ChangeRefTimer(reply.restartTimer);
    FRefreshRow = reply.nextRow;
    if (reply.writeValueLine) {
        AutoRead.WriteValueLine(refreshList_);
    }
}

void TfReg::btnRfStopClick() {
    ChangeRefTimer(false);
    FRefreshing = false;
    SetRunButtons(false);
    AutoRead.WriteStopLine(refreshList_, FRefreshRow);
    AutoRead.Close();
}

// ---- symbols ----

void TfReg::ShowSymbolItems(const QString& text, bool selectTop, SymbolReload reload) {
    const bool all = reload == SymbolReload::All;
    QComboBox* combo = ui->cbVName;
    const QSignalBlocker blocker(combo);
    const int cursor = combo->lineEdit()->cursorPosition();
    const std::vector<std::string> items = symbols_.Items();
    const int recentBlock = symbols_.RecentCount() > 0 ? symbols_.RecentCount() + 1 : 0;
    // A choice changes only the recent names and the separator above the symbols.
    const int first = all ? static_cast<int>(items.size()) : recentBlock;
    if (all) {
        combo->clear();
    } else {
        for (int i = 0; i < shownRecentBlock_; ++i) {
            combo->removeItem(0);
        }
    }
    QStringList shown;
    for (int i = 0; i < first; ++i) {
        shown << FromLatin1(items[static_cast<std::size_t>(i)]);
    }
    combo->insertItems(0, shown);
    shownRecentBlock_ = recentBlock;
    combo->setCurrentIndex(selectTop && combo->count() > 0 ? 0 : -1);
    combo->setEditText(text);
    combo->lineEdit()->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}

void TfReg::btMapFileClick() {
    const QString path = Dialogs().OpenFileName(this, dSymbol);
    if (path.isEmpty()) {
        return;
    }
    const SymbolLoad load = symbols_.LoadFile(path.toLocal8Bit().toStdString());
    ShowSymbolItems(QString(), false, SymbolReload::All);
    if (load.notRegular) {
        Dialogs().ShowMessage(QStringLiteral("Can't Open File\n") + path +
                              QStringLiteral(": not a regular file"));
    }
    if (load.error) {
        Dialogs().ShowException(FromLatin1(*load.error));
    }
}

// The item changes after a key in the box (Enter, the arrows) or after a text change of the
// same turn of the event loop (a choice of another name): the text change has applied the
// name already. Only a choice from the list that leaves the text as it was (the name typed,
// then chosen) still has to apply it.
void TfReg::MarkSymbolBoxEdited() {
    if (!symbolBoxEdited_) {
        symbolBoxEdited_ = true;
        QTimer::singleShot(0, this, [this] { symbolBoxEdited_ = false; });
    }
}

void TfReg::cbVNameTextChanged() {
    MarkSymbolBoxEdited();
    cbVNameChange();
}

void TfReg::cbVNameItemChosen() {
    if (ui->cbVName->currentIndex() >= 0 && !symbolBoxEdited_) {
        cbVNameChange();
    }
}

void TfReg::cbVNameChange() {
    const QString text = ui->cbVName->currentText();
    const auto choice = symbols_.Choose(ToLatin1(text));
    if (!choice) {
        return;
    }
    SetAddressText(FromLatin1(choice->addressText));
    if (ui->rgType->ItemIndex() == kReadAtOnceIndex) {
        btnReadClick();
    } else {
        SetDataColour(WindowTextColour());
    }
    ShowSymbolItems(text, choice->selectTop, SymbolReload::Recent);
}

void TfReg::cbVNameKeyPress() {
    QComboBox* combo = ui->cbVName;
    if (combo->currentIndex() < 0) {
        return;
    }
    // Unselecting the item would empty the edit field as well; the typed text stays.
    const QSignalBlocker blocker(combo);
    const QString text = combo->currentText();
    const int cursor = combo->lineEdit()->cursorPosition();
    const bool allSelected = combo->lineEdit()->selectedText() == text && !text.isEmpty();
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    if (allSelected) {
        combo->lineEdit()->selectAll();
    } else {
        combo->lineEdit()->setCursorPosition(cursor);
    }
}

}  // namespace vindle
