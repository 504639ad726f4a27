#include "ui/window_pictures.h"

namespace gildmere {
namespace {

// Each file is C: a static array of strings named after the picture.
#include "pictures/close.xpm"
#include "pictures/coin.xpm"
#include "pictures/coin_grey.xpm"
#include "pictures/coin_pile.xpm"

} // namespace

QPixmap windowPicture(layout::Picture picture)
{
    switch (picture) {
    case layout::Picture::Coin:
        return QPixmap(coin);
    case layout::Picture::CoinGrey:
        return QPixmap(coin_grey);
    case layout::Picture::Close:
        return QPixmap(close);
    case layout::Picture::CoinPile:
        return QPixmap(coin_pile);
    case layout::Picture::None:
        break;
    }
    return {};
}

QIcon programIcon()
{
    return QIcon(windowPicture(layout::kWindowIcon));
}

} // namespace gildmere
