#pragma once

#include <cstddef>

#include "layout/window_layout.h"

// The window's control identifiers, shared with the test program that reads
// the window from outside: a control's identifier tells its layout entry.
namespace gildmere::win {

// The window's class name: with the title, what finds the window.
inline constexpr wchar_t kFormClassName[] = L"GildmereForm";

// Above IDOK and IDCANCEL, which the dialog keys send the window.
inline constexpr int kFirstControlId = 100;
// The control, never drawn, whose text a screen reader is told after a
// roll: outside the layout, which is the window as it is seen.
inline constexpr int kAnnouncerId = 900;
// The 26 radio buttons of the treasure-type group, "A" first.
inline constexpr int kFirstTypeId = 1000;

constexpr int controlId(std::size_t layoutIndex)
{
    return kFirstControlId + static_cast<int>(layoutIndex);
}

// The layout entry of identifier `id`, or nullptr.
inline const layout::Control* controlOfId(int id)
{
    const auto all = layout::controls();
    const int index = id - kFirstControlId;
    return index >= 0 && static_cast<std::size_t>(index) < all.size()
               ? &all[static_cast<std::size_t>(index)]
               : nullptr;
}

} // namespace gildmere::win
