#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/roll_outputs.h"

// What the window offers the keyboard and a screen reader beyond its
// controls, the same in every front end.
namespace gildmere::layout {

// Alt and this key roll from anywhere in the window: the roll button takes
// no focus, and its caption marks no access key.
inline constexpr char kRollKey = 'R';
// The shortcut as a screen reader names it, in the roll button's description.
inline constexpr std::string_view kRollShortcut = "Alt+R";

// What a screen reader is told once a hoard is shown, `shown` holding each
// field's text: "Rolled type H: Gold 1100, Gems 5, Art Objects 2, Magic
// Items No." Each field by its accessible name; blank ones, which a roll
// leaves for nought, are left out. A `number` other than 0 is the page's
// hoard of that number in its log shown again: "Showing hoard 3, type H:
// ...". A `worth` line, where given, follows as a sentence of its own.
std::string rollAnnouncement(char letter, const std::array<std::string, kTextFieldCount>& shown,
                             int number = 0, std::string_view worth = {});

} // namespace gildmere::layout
