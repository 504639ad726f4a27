// The window rolling by a treasure-type table with a fault in type "A": a
// chance of 200 percent, which its 8-bit field cannot hold. The roll raises
// a range error before its first draw, so the checks can follow the error's
// report and what the window shows after it. A test program of its own:
// the shipped window has no way to break its table.
#include <windows.h>

#include "engine/treasure_type_table.h"
#include "win/gildmere_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    gildmere::TreasureTypeRows table = gildmere::TreasureTypeTable;
    table[0].CopperRoll.Chance = 200;
    return gildmere::win::RunGildmereWindow(instance, table);
}
