#include "MemDump.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <thread>

#include "Dialogs.h"
#include "DumpPaging.h"
#include "DumpTypes.h"
#include "Guarded.h"
#include "Latin1Text.h"
#include "MemDataFile.h"
#include "Windows.h"
#include "WriteBack.h"
#include "main.h"
#include "register.h"
#include "ui_memdump.h"

namespace vindle {

namespace {

constexpr int kGridSize = 17;  // the header row and column, and 16 data rows or columns
constexpr int kRowHeight = 20;
constexpr int kCharColumnWidth = 14;
constexpr int kProgressMaxAtStart = 255;
constexpr char kStartCaption[] = "Start";
constexpr char kCancelCaption[] = "Cancel";

// Writes a cell's text only when it differs, so that an unchanged cell is not drawn again.
void SetCell(QTableWidget& grid, int column, int row, const QString& text) {
    QTableWidgetItem* item = grid.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        if (row == 0 || column == 0) {
            // The fixed row and column: the grid's headers, neither chosen nor selected.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(grid.palette().button());
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        grid.setItem(row, column, item);
    }
    if (item->text() != text) {
        item->setText(text);
    }
}

void ShapeGrid(QTableWidget& grid, int columns, int columnWidth) {
    grid.setColumnCount(columns);
    grid.setRowCount(kGridSize);
    grid.horizontalHeader()->setMinimumSectionSize(1);
    grid.verticalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < columns; ++c) {
        grid.setColumnWidth(c, columnWidth);
    }
    for (int r = 0; r < kGridSize; ++r) {
        grid.setRowHeight(r, kRowHeight);
    }
}

// The grid's whole content in view with nothing to scroll, however the window is sized: the
// widest of `widths` (the hex grid's two views) by all the rows, inside the frame.
void FitWholeGrid(QTableWidget& grid, std::initializer_list<int> widths) {
    const int frame = 2 * grid.frameWidth();
    grid.setMinimumSize(std::max(widths) + frame, kGridSize * kRowHeight + frame);
}

// The busy cursor for as long as a write-back runs.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TfMemDump::TfMemDump(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfMemDump>()) {
    ui->setupUi(this);
    ShapeGrid(*ui->sgOutputHex, kGridSize, HexGridShapeOf(HexCells::Bytes).columnWidth);
    ShapeGrid(*ui->sgOutputChar, kGridSize, kCharColumnWidth);
    const HexGridShape bytes = HexGridShapeOf(HexCells::Bytes);
    const HexGridShape words = HexGridShapeOf(HexCells::DoubleWords);
    FitWholeGrid(*ui->sgOutputHex,
                 {bytes.columnCount * bytes.columnWidth, words.columnCount * words.columnWidth});
    FitWholeGrid(*ui->sgOutputChar, {kGridSize * kCharColumnWidth});
    // Room the window gains goes to the hex grid; the character grid's columns never change.
    ui->sgOutputChar->setMaximumWidth(ui->sgOutputChar->minimumWidth());
    SetGridHeaders(HexGridShapeOf(HexCells::Bytes).dataColumns, kGridRows);
    ui->pbDumpProgress->setMinimum(0);
    ui->pbDumpProgress->setMaximum(kProgressMaxAtStart);
    ConnectControls();
}

TfMemDump::~TfMemDump() = default;

void TfMemDump::ConnectControls() {
    ConnectGuarded(ui->btnStart, &QToolButton::clicked, this, &TfMemDump::btnStartClick);
    connect(ui->UpDown1, &TUpDown::OnClick, this,
            [this](TUDBtnType button) { Guarded([&] { UpDown1Click(button); }); });
    ConnectGuarded(ui->rgDumpType, &TRadioGroup::OnClick, this, &TfMemDump::rgDumpTypeClick);
    ConnectGuarded(ui->cbLittleEndian, &QCheckBox::clicked, this, &TfMemDump::cbLittleEndianClick);
    ConnectGuarded(ui->cbDoubleWord, &QCheckBox::clicked, this, &TfMemDump::cbDoubleWordClick);
    ConnectGuarded(ui->SaveMemData, &QPushButton::clicked, this, &TfMemDump::SaveMemDataClick);
    ConnectGuarded(ui->btnLoadMemData, &QPushButton::clicked, this,
                   &TfMemDump::btnLoadMemDataClick);
}

// ---- the dump ----

void TfMemDump::btnStartClick() {
    switch (Press(ui->rgDumpType->ItemIndex())) {
        case StartOutcome::Nothing:
            return;
        case StartOutcome::Cancel:
            ShowDump();
            return;
        case StartOutcome::Started:
            break;
    }
    ui->btnStart->setText(QString::fromLatin1(kCancelCaption));
    BlankDataCells();
    // A length that is no number leaves here for the exception display; the dump is running
    // then, and the next tick sends its first read with the previous length.
    StartFrom(ToLatin1(ui->eAddr->text()), ToLatin1(ui->eLength->text()));
    ui->eLength->setText(QString::number(FDumpLength()));
    ui->pbDumpProgress->setMinimum(0);
    ui->pbDumpProgress->setMaximum(FDumpLength() - 1);
    ReadNextUnit();
}

void TfMemDump::UpDown1Click(TUDBtnType button) {
    const PageDirection direction =
        button == TUDBtnType::btNext ? PageDirection::Up : PageDirection::Down;
    if (!PageArrowReports(ui->UpDown1->PreviousPosition(), direction)) {
        return;
    }
    FDumpAddr = PageAddress(ToLatin1(ui->eAddr->text()), direction);
    ui->eAddr->setText(FromLatin1(DumpAddressText(FDumpAddr)));
    btnStartClick();
}

void TfMemDump::rgDumpTypeClick() {
    ChangeType();
    ui->eAddr->setText(FromLatin1(DumpAddressText(FDumpAddr)));
}

void TfMemDump::ReadNextUnit() {
    const auto read = DumpSession::ReadNextUnit(ui->rgDumpType->ItemIndex());
    if (!read) {
        return;
    }
    ui->pbDumpProgress->setValue(read->progress);
    fReg->SendRegisterCommand(RegisterAccess::Read, read->type, read->address, 0);
    fMain->Rx.PendingRequest = rkRead;
}

void TfMemDump::ShowDump() {
    if (!DumpSession::ShowDump()) {
        return;
    }
    DrawGrids();
    ui->btnStart->setText(QString::fromLatin1(kStartCaption));
}

// ---- the grids ----

DumpView TfMemDump::View() const {
    return {ui->cbLittleEndian->isChecked() ? ByteOrder::LittleEndian : ByteOrder::AsStored,
            ui->cbDoubleWord->isChecked() ? HexCells::DoubleWords : HexCells::Bytes};
}

void TfMemDump::SetGridHeaders(int columns, int rows) {
    for (int c = 0; c < columns; ++c) {
        SetCell(*ui->sgOutputHex, c + 1, 0, FromLatin1(HexColumnHeader(c, columns)));
    }
    for (int r = 0; r < rows; ++r) {
        SetCell(*ui->sgOutputHex, 0, r + 1, FromLatin1(HexRowHeader(r)));
        SetCell(*ui->sgOutputChar, 0, r + 1, FromLatin1(CharRowHeader(r)));
    }
    for (int c = 0; c < kCharColumns; ++c) {
        SetCell(*ui->sgOutputChar, c + 1, 0, FromLatin1(CharColumnHeader(c)));
    }
    SetCell(*ui->sgOutputHex, 0, 0, QString());
    SetCell(*ui->sgOutputChar, 0, 0, QString());
}

void TfMemDump::ShapeHexGrid(HexCells cells) {
    if (cells == hexShape_) {
        return;
    }
    hexShape_ = cells;
    const HexGridShape shape = HexGridShapeOf(cells);
    ShapeGrid(*ui->sgOutputHex, shape.columnCount, shape.columnWidth);
    SetGridHeaders(shape.dataColumns, kGridRows);
}

void TfMemDump::BlankDataCells() {
    const QString blank = QStringLiteral(" ");
    for (QTableWidget* grid : {ui->sgOutputHex, ui->sgOutputChar}) {
        for (int r = 1; r < kGridSize; ++r) {
            for (int c = 1; c < grid->columnCount(); ++c) {
                SetCell(*grid, c, r, blank);
            }
        }
    }
    drawn_.current = false;
}

void TfMemDump::DrawGrids() {
    const DumpView view = View();
    const std::uint64_t revision = Buffer().Revision();
    if (drawn_.current && drawn_.revision == revision && drawn_.view == view) {
        return;
    }
    ShapeHexGrid(view.cells);
    const HexGridShape shape = HexGridShapeOf(view.cells);
    for (int r = 0; r < kGridRows; ++r) {
        for (int c = 0; c < shape.dataColumns; ++c) {
            SetCell(*ui->sgOutputHex, c + 1, r + 1, FromLatin1(HexCellText(Buffer(), r, c, view)));
        }
        for (int c = 0; c < kCharColumns; ++c) {
            SetCell(*ui->sgOutputChar, c + 1, r + 1,
                    FromLatin1(CharCellText(Buffer(), r, c, view.order)));
        }
    }
    drawn_ = {revision, view, true};
    ++drawings_;
}

// ---- the files ----

void TfMemDump::SaveMemDataClick() {
    FileDialogRequest request;
    request.filter = QStringLiteral("%1|%2").arg(QString::fromLatin1(kMemDataFilterName),
                                                 QString::fromLatin1(kMemDataFilterPattern));
    const QString name = Dialogs().SaveFileName(this, request);
    if (name.isEmpty()) {
        return;
    }
    if (const auto error = SaveMemData(name.toStdString(), Buffer())) {
        Dialogs().MessageDlg(QString::fromStdString(*error), TMsgDlgType::mtError, mbOK);
    }
}

void TfMemDump::btnLoadMemDataClick() {
    if (!LoadsWith(ui->rgDumpType->ItemIndex())) {
        return;
    }
    // Unlike the dump's reads, a write-back never starts where the user did not point.
    const WriteBackStart start = WriteBackStartAddress(ToLatin1(ui->eAddr->text()));
    if (!start.address) {
        Dialogs().ShowMessage(FromLatin1(start.error));
        return;
    }
    const std::int32_t count = WriteBackCount(ToLatin1(ui->eLength->text()));
    QString name = ui->eFilename->text();
    if (name.isEmpty()) {
        name = Dialogs().OpenFileName(this, FileDialogRequest{});
    }
    const std::string path = name.toStdString();
    switch (LoadKindOf(path)) {
        case LoadKind::Bin:
            LoadBinFile(path, *start.address, count);
            break;
        case LoadKind::Hex:
            LoadHexFile(path, *start.address, count);
            break;
        case LoadKind::None:
            break;
    }
}

void TfMemDump::LoadBinFile(const std::string& name, std::uint32_t start, std::int32_t count) {
    WriteBack(name, LoadKind::Bin, start, count);
}

void TfMemDump::LoadHexFile(const std::string& name, std::uint32_t start, std::int32_t count) {
    WriteBack(name, LoadKind::Hex, start, count);
}

// The whole loop runs inside the click: no event is handled and the poll tick waits until the
// last write and its pause are over.
void TfMemDump::WriteBack(const std::string& name, LoadKind kind, std::uint32_t start,
                          std::int32_t count) {
    LoadFile file;
    if (!file.Open(name, kind)) {
        // No title of the program's own; whichever button is pressed, nothing is written.
        Dialogs().MessageBox(QString::fromLatin1(kCantOpenFile), QString(), mbOK | mbCancel);
        return;
    }
    const auto type = static_cast<std::uint8_t>(ui->rgDumpType->ItemIndex());
    const auto pause = WriteBackPause(type, fReg->AddressHasPoint(), fMain->cCom.BaudRate());
    const int max = ui->pbDumpProgress->maximum();
    const BusyCursor busy;
    auto next = std::chrono::steady_clock::now();
    for (std::int32_t i = 0; i < count; ++i) {
        const WriteBackWrite write = NextWrite(file, start, i);
        fReg->SendRegisterCommand(RegisterAccess::Write, type, write.address, write.data);
        // The bar draws itself at once whenever its position moves visibly, without the
        // event loop.
        ui->pbDumpProgress->setValue(WriteBackProgress(i, max, count));
        // Paced by a schedule rather than by sleeps one after another, so that the sleeps'
        // own lateness does not add up; a write that was slow to go out is not caught up.
        next += pause;
        const auto now = std::chrono::steady_clock::now();
        if (next < now) {
            next = now;
        }
        std::this_thread::sleep_until(next);
    }
}

}  // namespace vindle
