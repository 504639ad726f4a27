#include "ui/window_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/gildmere_application.h"

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define GILDMERE_CHECK_DISPLAYS 1
#endif

#if GILDMERE_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace gildmere {

#if GILDMERE_CHECK_DISPLAYS
namespace {

// The keys of the installed platform plugins, read from their metadata
// without loading them, where Qt looks: the given folder first, then
// "platforms" under each plugin folder.
QStringList installedPlatforms(const QString& pluginPath)
{
    QStringList folders;
    if (!pluginPath.isEmpty())
        folders << pluginPath;
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    QStringList keys;
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            if (!QLibrary::isLibrary(file.filePath()))
                continue;
            const QJsonObject meta = QPluginLoader(file.filePath()).metaData();
            if (!meta.value(QLatin1String("IID"))
                     .toString()
                     .startsWith(QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegration")))
                continue;
            const QJsonArray names = meta.value(QLatin1String("MetaData"))
                                         .toObject()
                                         .value(QLatin1String("Keys"))
                                         .toArray();
            for (const QJsonValue& name : names)
                if (!keys.contains(name.toString().toLower()))
                    keys << name.toString().toLower();
        }
    }
    keys.sort();
    return keys;
}

// Whether an X server answers at `display` (empty: none is named).
bool reachX(const QString& display)
{
#if GILDMERE_HAVE_XCB
    if (display.isEmpty())
        return false;
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
#else
    // Without libxcb there is nothing to ask with; Qt finds out itself.
    return !display.isEmpty();
#endif
}

// Whether a Wayland compositor listens where libwayland-client looks:
// WAYLAND_DISPLAY (wayland-0 if unset) under XDG_RUNTIME_DIR, or that path
// if absolute; a socket handed down in WAYLAND_SOCKET is taken on trust.
bool reachWayland(const QString& display)
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    QString path = display;
    if (!path.startsWith(QLatin1Char('/'))) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + QLatin1Char('/') + display;
    }
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reached =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reached;
}

} // namespace
#endif

WindowSystemCheck checkWindowSystem(int argc, const char* const* argv)
{
#if GILDMERE_CHECK_DISPLAYS
    // The platforms Qt 6 tries, in order, as it chooses them: Wayland first
    // where a Wayland session is announced, then X11; QT_QPA_PLATFORM
    // replaces the list, -platform replaces that.
    QString platforms = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                                qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
                            ? QStringLiteral("wayland;xcb")
                            : QStringLiteral("xcb");
    QString source; // where the list came from, if named
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
        source = QStringLiteral("QT_QPA_PLATFORM");
    }
    QString pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    QString xDisplay = qEnvironmentVariable("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        // Qt takes "--platform" as "-platform".
        const char* option = std::strncmp(argv[i], "--", 2) == 0 ? argv[i] + 1 : argv[i];
        if (std::strcmp(option, "-platform") == 0) {
            platforms = QString::fromLocal8Bit(argv[++i]);
            source = QStringLiteral("-platform");
        } else if (std::strcmp(option, "-platformpluginpath") == 0) {
            pluginPath = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(option, "-display") == 0) {
            xDisplay = QString::fromLocal8Bit(argv[++i]);
        }
    }

    const QStringList installed = installedPlatforms(pluginPath);
    // Plugins found nowhere here (a build with its plugins linked in, or
    // beside the program): Qt knows better, and is left to find them.
    if (installed.isEmpty())
        return {};
    QStringList failures;
    bool allUnknown = true;
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "name:argument:argument..."
        const QString name = entry.section(QLatin1Char(':'), 0, 0).toLower();
        if (name.isEmpty())
            continue;
        if (!installed.contains(name)) {
            failures << QStringLiteral("unknown platform %1").arg(quoted(name));
            continue;
        }
        allUnknown = false;
        if (name == QLatin1String("xcb")) {
            if (reachX(xDisplay))
                return {};
            failures << (xDisplay.isEmpty() ? QStringLiteral("no X display is set (DISPLAY)")
                                            : QStringLiteral("cannot connect to the X display %1")
                                                  .arg(quoted(xDisplay)));
        } else if (name.startsWith(QLatin1String("wayland"))) {
            const QString display =
                qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
            if (reachWayland(display))
                return {};
            failures
                << QStringLiteral("cannot connect to the Wayland display %1").arg(quoted(display));
        } else {
            // offscreen, vnc, eglfs and the others need no display to be named.
            return {};
        }
    }
    // A -platform that names nothing Qt has is a mistake on the command
    // line; anything else leaves no display Qt can open.
    const bool badOption = allUnknown && source == QLatin1String("-platform");
    QString line = QStringLiteral("gildmere: ");
    if (!badOption)
        line += QStringLiteral("cannot open the window: ");
    line += failures.isEmpty() ? QStringLiteral("no platform named")
                               : failures.join(QStringLiteral("; "));
    if (allUnknown)
        line +=
            QStringLiteral(" in %1; Qt has %2").arg(source, installed.join(QStringLiteral(", ")));
    return {badOption ? 2 : 1, line + QLatin1Char('\n')};
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return {};
#endif
}

namespace {

QtMessageHandler g_qtHandler = nullptr;

void reportPlatformFailure(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    if (type != QtFatalMsg) {
        if (g_qtHandler)
            g_qtHandler(type, context, message);
        return;
    }
    // Only the platform's start is fatal before the window is shown.
    std::fputs("gildmere: cannot open the window: Qt could not start its window system\n", stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void guardPlatformStart()
{
    g_qtHandler = qInstallMessageHandler(reportPlatformFailure);
}

void endPlatformStartGuard()
{
    qInstallMessageHandler(g_qtHandler);
}

} // namespace gildmere
