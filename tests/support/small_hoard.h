#pragma once

#include "roll/rolled_hoard.h"

namespace gildmere::testing {

// A small hoard whose every export is worked out by hand: 7 copper and 3
// gold (3.07 gold, 10 coins), an Azurite of 10 and a Crown of 700; 713.07
// gold in all. Among 2, the Crown goes to share 1 and the Azurite to share 2.
inline RolledHoard SmallHoard()
{
    RolledHoard rolled;
    rolled.hoard = {7, 0, 3, 0, 1, 1, "No"};
    rolled.gems = {{1, 1, 10}};
    rolled.artObjects = {{12, 700}};
    return rolled;
}

} // namespace gildmere::testing
