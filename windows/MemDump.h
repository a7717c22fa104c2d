#pragma once
// The memory dump window: reads a block of memory unit by unit, paced by the main window's
// poll tick, shows its first 256 bytes in a hex and a character grid, saves the whole block as
// a memory data file, and writes a load file back into the player's memory.
//
// The dump's run (flags, address, buffer) is the DumpSession it is; this class turns it into
// widgets, reads and writes.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "DumpGrid.h"
#include "DumpSession.h"
#include "LoadFile.h"
#include "UpDown.h"

class QMdiSubWindow;
class QTableWidget;
namespace Ui {
class TfMemDump;
}

namespace vindle {

class TfMemDump : public QWidget, public DumpSession {
    Q_OBJECT

public:
    explicit TfMemDump(QWidget* parent = nullptr);
    ~TfMemDump() override;

    QMdiSubWindow* Frame() const { return frame_; }
    void SetFrame(QMdiSubWindow* frame) { frame_ = frame; }

    // The handlers.
    void btnStartClick();
    void UpDown1Click(TUDBtnType button);
    void rgDumpTypeClick();
    void cbLittleEndianClick() { ShowDump(); }
    void cbDoubleWordClick() { ShowDump(); }
    void SaveMemDataClick();
    void btnLoadMemDataClick();

    // The header cells of both grids, for the hex grid's number of data columns.
    void SetGridHeaders(int columns, int rows);
    // The dump's next read with the selected type, when a dump runs (the poll tick and Start).
    void ReadNextUnit();
    // Ends the dump once it has stored something and draws the grids (the poll tick, Cancel,
    // the view boxes). Draws only what changed since the last drawing, so the idle poll tick
    // that calls it costs nothing.
    void ShowDump();

    // The write-back of a file of each kind, from `start`, `count` writes.
    void LoadBinFile(const std::string& name, std::uint32_t start, std::int32_t count);
    void LoadHexFile(const std::string& name, std::uint32_t start, std::int32_t count);

    // How often the grids have been drawn: what the idle tick's cost is checked by.
    std::uint64_t GridDrawings() const { return drawings_; }

private:
    void ConnectControls();
    void WriteBack(const std::string& name, LoadKind kind, std::uint32_t start, std::int32_t count);
    DumpView View() const;
    void ShapeHexGrid(HexCells cells);
    void BlankDataCells();
    void DrawGrids();

    std::unique_ptr<Ui::TfMemDump> ui;
    QMdiSubWindow* frame_ = nullptr;

    // What the grids show now: the buffer's revision and the view they were drawn from.
    struct Drawn {
        std::uint64_t revision = 0;
        DumpView view;
        bool current = false;  // false once the cells were blanked or never drawn
    } drawn_;
    HexCells hexShape_ = HexCells::Bytes;
    std::uint64_t drawings_ = 0;
};

}  // namespace vindle
