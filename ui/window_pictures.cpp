#include "ui/window_pictures.h"

#include "layout/window_pictures.h"

namespace gildmere {

QPixmap windowPicture(layout::Picture picture)
{
    const char* const* rows = layout::pictureXpm(picture);
    return rows ? QPixmap(rows) : QPixmap();
}

QIcon programIcon()
{
    return QIcon(windowPicture(layout::kWindowIcon));
}

} // namespace gildmere
