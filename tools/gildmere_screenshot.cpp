// Draws the window as it stands after the first roll of "A" into a PNG, so
// the picture in the documentation is made by the program itself.
//
//   QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 gildmere-screenshot docs/screenshot.png

#include <QPixmap>
#include <QTest>
#include <QToolButton>
#include <cstdio>

#include "ui/gildmere_application.h"
#include "ui/gildmere_form.h"

int main(int argc, char** argv)
{
    gildmere::GildmereApplication app(argc, argv);
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshot.png");

    gildmere::TGildmereForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fputs("gildmere-screenshot: the window was never shown\n", stderr);
        return 1;
    }
    // Without a window manager (a bare X server) nothing activates it, and
    // the picture is the same either way.
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form, 1000);
    auto* roll = form.findChild<QToolButton*>(QStringLiteral("RollButton"));
    QTest::mouseClick(roll, Qt::LeftButton);
    // The pointer moves off to the empty bottom strip, so the button shows
    // its resting look: grey coin, no edge.
    QTest::mouseMove(&form, QPoint(20, form.height() - 16));
    QApplication::processEvents();

    if (!form.grab().save(path, "PNG")) {
        std::fprintf(stderr, "gildmere-screenshot: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
