#pragma once

#include <windows.h>

#include "layout/window_layout.h"

namespace gildmere::win {

// One of the project's XPM pictures as an icon of `size` x `size` pixels,
// scaled pixel for pixel so its edges stay sharp at any density. Transparent
// where the picture is; the caller destroys it.
HICON makePictureIcon(layout::Picture picture, int size);

} // namespace gildmere::win
