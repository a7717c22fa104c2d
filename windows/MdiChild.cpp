#include "MdiChild.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace vindle {

namespace {

class MinimizeOnClose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) {
            return false;
        }
        auto* frame = static_cast<QMdiSubWindow*>(watched);
        event->ignore();
        frame->showMinimized();
        // Beside a maximized window the area maximizes it again; it is put out of sight then,
        // and its toolbar button brings it back.
        if (!frame->isMinimized()) {
            frame->hide();
        }
        return true;
    }
};

}  // namespace

QMdiSubWindow* AddMdiChild(QMdiArea& area, QWidget* child) {
    QMdiSubWindow* frame = area.addSubWindow(child);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->installEventFilter(new MinimizeOnClose(frame));
    return frame;
}

}  // namespace vindle
