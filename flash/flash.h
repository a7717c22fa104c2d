#pragma once
// The flash window: backup and upgrade of the player's flash.

#include <QWidget>
#include <memory>

class QMdiSubWindow;
namespace Ui {
class TfFlash;
}

namespace vindle {

class TAccessMode;

class TfFlash : public QWidget {
    Q_OBJECT

public:
    TfFlash(const TAccessMode& access, QWidget* parent = nullptr);
    ~TfFlash() override;

    QMdiSubWindow* Frame() const { return frame_; }
    void SetFrame(QMdiSubWindow* frame);

    void FormCreate();

private:
    std::unique_ptr<Ui::TfFlash> ui;
    const TAccessMode& access_;
    QMdiSubWindow* frame_ = nullptr;
};

}  // namespace vindle
