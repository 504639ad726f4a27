#include "layout/window_pictures.h"

namespace gildmere::layout {
namespace xpm {

// Each file is C: a static array of strings named after the picture.
#include "pictures/close.xpm"
#include "pictures/coin.xpm"
#include "pictures/coin_grey.xpm"
#include "pictures/coin_pile.xpm"

} // namespace xpm

const char* const* pictureXpm(Picture picture)
{
    switch (picture) {
    case Picture::Coin:
        return xpm::coin;
    case Picture::CoinGrey:
        return xpm::coin_grey;
    case Picture::Close:
        return xpm::close;
    case Picture::CoinPile:
        return xpm::coin_pile;
    case Picture::None:
        break;
    }
    return nullptr;
}

} // namespace gildmere::layout
