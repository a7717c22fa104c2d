#pragma once
// The register access window: single reads and writes of the chip's locations.

#include <QWidget>
#include <cstdint>
#include <memory>

class QMdiSubWindow;
namespace Ui {
class TfReg;
}

namespace vindle {

class TAccessMode;

class TfReg : public QWidget {
    Q_OBJECT

public:
    TfReg(const TAccessMode& access, QWidget* parent = nullptr);
    ~TfReg() override;

    QMdiSubWindow* Frame() const { return frame_; }
    void SetFrame(QMdiSubWindow* frame) { frame_ = frame; }

    // Builds the command packet of one read or write and sends it as a monitor command.
    void SendRegisterCommand(bool write, std::uint8_t type, std::uint32_t address,
                             std::uint32_t data);

    // What the reply handlers write and read.
    bool LittleEndian() const;
    void ShowReadValue(const QString& text);
    void ShowMonitorValue(const QString& text);

private:
    std::unique_ptr<Ui::TfReg> ui;
    const TAccessMode& access_;
    QMdiSubWindow* frame_ = nullptr;
};

}  // namespace vindle
