#pragma once

#include "layout/window_layout.h"

namespace gildmere::layout {

// The picture's rows in XPM, compiled in from pictures/ so that no front end
// loads a file for it; nullptr for Picture::None.
const char* const* pictureXpm(Picture picture);

} // namespace gildmere::layout
