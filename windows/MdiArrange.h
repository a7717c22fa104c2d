#pragma once
// Tiling of the child windows: Qt's frame only tiles in a grid, the toolbar offers rows
// (horizontal) and columns (vertical).

#include <Qt>

class QMdiArea;

namespace vindle {

// Horizontal: the windows one above the other, each the frame's full width.
// Vertical: side by side, each the frame's full height. Minimized windows stay as they are.
void TileSubWindows(QMdiArea& area, Qt::Orientation orientation);

}  // namespace vindle
