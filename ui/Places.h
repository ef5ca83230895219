#pragma once

#include <QPoint>

// Where the main window and the settings dialog were designed to open: the
// top-left corner of their frame on the screen.
inline constexpr QPoint DesignedTopLeft{192, 107};
