#pragma once

#include <windows.h>

// The window classes of the program's own: the form and the child windows
// no common control provides.
namespace gildmere::win {

constexpr wchar_t kPanelClassName[] = L"GildmerePanel";
constexpr wchar_t kRollButtonClassName[] = L"GildmereRollButton";
constexpr wchar_t kTurnedLabelClassName[] = L"GildmereTurnedLabel";
constexpr int kWindowIconId = 1; // gildmere.rc

bool registerClasses(HINSTANCE instance);

// The roll button: a graphic control of its own, never focused, with the
// hover look drawn by the form (roll_button.cpp).
LRESULT CALLBACK rollButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace gildmere::win
