#include <windows.h>

#include "engine/treasure_type_table.h"
#include "win/gildmere_window.h"

// The program takes no command line.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return gildmere::win::RunGildmereWindow(instance, gildmere::TreasureTypeTable);
}
