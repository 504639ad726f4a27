// The window rolling by the tests' table with a fault in type "B", which
// fails after its gem lines, so that the checks can follow the error's report
// and what the window shows after it. A test program of its own: the shipped
// window has no way to break its table.
#include <windows.h>

#include "tests/support/broken_table.h"
#include "win/gildmere_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return gildmere::win::RunGildmereWindow(instance, gildmere::testing::BrokenTreasureTypeTable());
}
