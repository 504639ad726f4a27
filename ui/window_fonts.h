#pragma once

#include <QFont>

#include "layout/window_layout.h"

namespace gildmere {

// The window's font for `role`: Tahoma at the layout's pixel height where
// the system has it or where Wine's free copy is installed (it is loaded
// from there, never shipped with the program); otherwise a similar face
// sized so the layout's captions still fit.
QFont windowFont(layout::FontRole role);

} // namespace gildmere
