#include "ui/gildmere_application.h"

#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <exception>

#include "ui/window_fonts.h"
#include "ui/window_pictures.h"

static void initPictures()
{
    Q_INIT_RESOURCE(gildmere_pictures);
}

namespace gildmere {

void registerPictures()
{
    // A static library's resources register only when asked to.
    static const bool registered = (initPictures(), true);
    (void)registered;
}

void reportError(const QString& message, QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
                    message + QLatin1Char('.'), QMessageBox::Ok, parent);
    box.exec();
}

bool displayConfigured(int argc, const char* const* argv)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // These systems always have their own display; only X11 and Wayland need one named.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#else
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
#endif
}

GildmereApplication::GildmereApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    registerPictures();
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    setWindowIcon(programIcon());
    // The window font is every widget's default, so that no widget (a text
    // document before its edit passes on its font, a message box) loads a
    // second face.
    setFont(windowFont(layout::FontRole::Window));
}

bool GildmereApplication::notify(QObject* receiver, QEvent* event)
{
    // The window's handlers catch what they expect; this is the last guard,
    // so that nothing unwinds out of the event loop and ends the program.
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    if (m_reporting) {
        // A box is already open: a second one per repaint would never end.
        std::fprintf(stderr, "gildmere: %s.\n", qPrintable(message));
        return false;
    }
    m_reporting = true;
    reportError(message);
    m_reporting = false;
    return false;
}

} // namespace gildmere
