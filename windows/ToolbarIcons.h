#pragma once
// The toolbar's pictures, drawn by the program so they look the same on every desktop.

#include <QIcon>

namespace vindle {

enum class ToolbarPicture {
    Reset,
    Flash,
    Register,
    Log,
    MemDump,
    TileHorizontal,
    TileVertical,
    Cascade,
    Quit,
    StopLog,
    TimeStamp,
    ToFile
};

QIcon ToolbarIcon(ToolbarPicture picture);

}  // namespace vindle
