#include <cstdio>

#include "ui/gildmere_application.h"
#include "ui/gildmere_form.h"

int main(int argc, char** argv)
{
    if (!gildmere::displayConfigured(argc, argv)) {
        std::fputs("gildmere: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "to run without one, start it as: xvfb-run -a gildmere\n",
                   stderr);
        return 1;
    }
    gildmere::GildmereApplication app(argc, argv);
    // Ties the window to its desktop entry: the launcher's icon and name on Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.gildmere.Gildmere"));
    gildmere::TGildmereForm form;
    form.show();
    return app.exec();
}
