#include <windows.h>

#include <cstdint>
#include <exception>
#include <optional>

#include "engine/treasure_type_table.h"
#include "layout/window_seed.h"
#include "win/gildmere_window.h"

// The one option is --seed N|random; a mistake in it is shown in a box, as
// there is no console to print it to, and no window opens.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    std::optional<std::uint32_t> seed;
    try {
        seed = gildmere::layout::startingSeed(
            gildmere::layout::readWindowArguments(gildmere::win::CommandLineArguments()));
    } catch (const gildmere::layout::CommandLineError& error) {
        gildmere::win::ShowStartError(error.what());
        return 2;
    } catch (const std::exception& error) {
        gildmere::win::ShowStartError(error.what());
        return 1;
    }
    return gildmere::win::RunGildmereWindow(instance, gildmere::TreasureTypeTable, seed);
}
