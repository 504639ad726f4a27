#pragma once

#include <windows.h>

#include "layout/window_layout.h"

// The window's density: what it is, and the layout's 96-dpi pixels at it.
namespace gildmere::win {

// The density of `window`'s monitor, or the system's where Windows cannot
// tell one monitor from another.
UINT dpiOf(HWND window);

// A system metric (SM_CXICON, ...) at `dpi`.
int systemMetric(int metric, UINT dpi);

// Widens `area`, a client area, to the frame round it at `dpi`.
void frameAround(RECT& area, DWORD style, DWORD exStyle, UINT dpi);

// `pixels` at 96 dpi, at `dpi`.
inline int scaled(int pixels, UINT dpi)
{
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// A rectangle given at 96 dpi within `parent` (both relative to the
// window's client area), at `dpi`, relative to the parent. Edges are
// scaled, not sizes, so neighbouring controls still meet.
RECT scaledWithin(const layout::Rect& bounds, const layout::Rect& parent, UINT dpi);

} // namespace gildmere::win
