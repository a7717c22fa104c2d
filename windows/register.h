#pragma once
// The register access window: single reads and writes of the chip's locations, address
// stepping, the auto-refresh list with its timer and log file, and addresses picked by symbol
// name from a linker map file.

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AutoReadFile.h"
#include "Dialogs.h"
#include "RefreshInterval.h"
#include "RefreshList.h"
#include "SymbolList.h"
#include "UpDown.h"

class QLineEdit;
class QMdiSubWindow;
namespace Ui {
class TfReg;
}

namespace vindle {

class TAccessMode;

enum class RegisterAccess { Read, Write };
enum class InputCheck { AddressOnly, AddressAndData };
enum class SymbolReload { Recent, All };  // the recent block only, or the whole list again

class TfReg : public QWidget {
    Q_OBJECT

public:
    TfReg(const TAccessMode& access, QWidget* parent = nullptr);
    ~TfReg() override;

    QMdiSubWindow* Frame() const { return frame_; }
    // Closing the window only minimizes it: it lives, with its symbols and list, until exit.
    void SetFrame(QMdiSubWindow* frame) { frame_ = frame; }

    // Builds the command packet of one read or write and sends it as a monitor command.
    void SendRegisterCommand(RegisterAccess access, std::uint8_t type, std::uint32_t address,
                             std::uint32_t data);
    // A point in the address box: every caller's DRAM byte access takes the dotted form.
    bool AddressHasPoint() const;

    // What the reply handlers write and read.
    bool LittleEndian() const;
    void ShowReadValue(const QString& text);
    void ShowMonitorValue(const QString& text);

    // Single access.
    bool CheckInput(InputCheck check);
    void btnReadClick();
    void btnWriteClick();
    void udAddrClick(TUDBtnType button);
    void eDataKeyPress(char& key);
    void rgTypeClick();
    void FormCreate();
    void FormShow();

    // Auto refresh.
    void ClearRefreshGrid();
    void AddRefreshRow();
    void chkARfshClick();
    void tbSpeedChange();
    void eShowTimeChange();
    void btnRefreshClick();
    void btnRfStopClick();
    void refTimerTimer();
    void btnAddClick();
    void btnInsertClick();
    void btnRemoveClick();
    void btnClrAllClick();
    void btnClrDataClick();
    void btnClrFileClick();
    void sgARegMouseDown(Qt::MouseButton button, const QPoint& point);

    // Symbols.
    void btMapFileClick();
    void cbVNameChange();
    void cbVNameTextChanged();
    void cbVNameItemChosen();
    void MarkSymbolBoxEdited();
    void cbVNameKeyPress();

    const RefreshList& RefreshEntries() const { return refreshList_; }
    int FRefreshRows() const { return refreshList_.FRefreshRows(); }
    const SymbolList& Symbols() const { return symbols_; }
    // Whether the refresh timer is switched on (an interval of 0 leaves it without ticks).
    bool RefTimerEnabled() const { return refTimerEnabled_; }

    QTimer refTimer;
    int FRefreshRow = 1;
    bool FRefreshing = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectControls();
    void ApplyAccessMode();
    void LeaveTransparentMode();
    void SetDataColour(const QColor& colour);
    static void SetProgramText(QLineEdit& box, const QString& text);
    void SetAddressText(const QString& text);
    void ChangeRefTimer(bool enabled);
    void SetRefreshInterval(int ms);
    void SetEditButtons(bool enabled);
    void SetRunButtons(bool running);
    bool SelectedRowHasNumber() const;
    // Add's and Insert's checks, each with its message; true when the entry may be made.
    bool CheckNewEntry();
    RefreshEntry EntryFromControls() const;
    std::vector<std::string> TypeItems() const;
    void ShowRefreshGrid();
    void ShowRefreshCell(int row, int column);
    void ShowSymbolItems(const QString& text, bool selectTop, SymbolReload reload);

    std::unique_ptr<Ui::TfReg> ui;
    const TAccessMode& access_;
    QMdiSubWindow* frame_ = nullptr;
    bool shown_ = false;
    bool symbolBoxEdited_ = false;  // typed into or changed in this turn of the event loop

    RefreshList refreshList_;
    AutoReadFile AutoRead;
    bool refTimerEnabled_ = false;
    int refInterval_ = kDefaultRefreshInterval;

    SymbolList symbols_;
    FileDialogRequest dSymbol;  // the map file: must exist
    int shownRecentBlock_ = 0;  // recent names and separator now at the top of the combo
};

}  // namespace vindle
