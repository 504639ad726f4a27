#include "ui/window_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>

namespace gildmere {
namespace {

// Wine's metric-compatible Tahoma (Debian's fonts-wine).
constexpr const char* kWineTahoma[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                       "/usr/share/wine/fonts/tahomabd.ttf"};

bool loadTahoma()
{
    const QString tahoma = QString::fromLatin1(layout::kFontFace.data(),
                                               static_cast<qsizetype>(layout::kFontFace.size()));
    // families() rather than hasFamily(): the latter first asks fontconfig
    // to resolve the name as an alias, which costs more than the look-up.
    if (QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive))
        return true;
    bool loaded = false;
    for (const char* path : kWineTahoma)
        if (QFile::exists(QLatin1String(path)))
            loaded = QFontDatabase::addApplicationFont(QLatin1String(path)) >= 0 || loaded;
    return loaded;
}

bool haveTahoma()
{
    static const bool have = loadTahoma();
    return have;
}

} // namespace

QFont windowFont(layout::FontRole role)
{
    const layout::FontEntry& entry = layout::font(role);
    if (haveTahoma()) {
        QFont font(QString::fromLatin1(layout::kFontFace.data(),
                                       static_cast<qsizetype>(layout::kFontFace.size())));
        font.setPixelSize(entry.pixelHeight);
        font.setBold(entry.bold);
        return font;
    }
    // DejaVu Sans is wider than Tahoma: at the layout's heights the longer
    // captions would be cut, so it stands in two pixels smaller (the window
    // font excepted) and the large font a little narrowed.
    QFont font(QStringLiteral("DejaVu Sans"));
    const bool small = role == layout::FontRole::Window;
    font.setPixelSize(small ? entry.pixelHeight : entry.pixelHeight - 2);
    font.setBold(entry.bold);
    if (role == layout::FontRole::Large)
        font.setStretch(90);
    return font;
}

} // namespace gildmere
