#include "flash.h"

#include <QMdiSubWindow>

#include "AccessMode.h"
#include "ui_flash.h"

namespace vindle {

TfFlash::TfFlash(const TAccessMode& access, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfFlash>()), access_(access) {
    ui->setupUi(this);
}

TfFlash::~TfFlash() = default;

void TfFlash::SetFrame(QMdiSubWindow* frame) {
    frame_ = frame;
    // Without the extended mode the window has no border icons at all.
    frame_->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TfFlash::FormCreate() {
    if (access_.Extended() && frame_ != nullptr) {
        frame_->setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint |
                               Qt::WindowMinMaxButtonsHint | Qt::WindowTitleHint);
    }
}

}  // namespace vindle
