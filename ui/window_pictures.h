#pragma once

#include <QIcon>
#include <QPixmap>

#include "layout/window_layout.h"

namespace gildmere {

// The window's pictures, decoded straight from the XPM data built into the
// program: no file look-up and no image plugins to load at start.
QPixmap windowPicture(layout::Picture picture);

// The program's icon, the coin pile.
QIcon programIcon();

} // namespace gildmere
