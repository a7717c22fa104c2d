#pragma once
// The child windows live from start-up to exit: closing one only minimizes it.

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace vindle {

// Adds `child` to the frame in a sub-window that a close minimizes instead of destroying.
QMdiSubWindow* AddMdiChild(QMdiArea& area, QWidget* child);

}  // namespace vindle
