#include "ui/window_system.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "ui/gildmere_application.h"

namespace gildmere {
namespace {

// A message held back while the platform starts, with what its context
// pointed to, for the handler it was meant for.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

struct StartGuard {
    QtMessageHandler previous = nullptr;
    QString source; // where the user named the platforms, if anywhere
    QStringList failures;
    bool allUnknown = true;
    bool platformSaid = false; // the platform tried last said why it failed
    std::vector<HeldMessage> held;
};
StartGuard g_guard;

// The text between the first pair of double quotes in `message`.
QString quotedName(const QString& message)
{
    return message.section(QLatin1Char('"'), 1, 1);
}

// Turns what Qt says of a platform that did not start into a failure; Qt's
// texts are matched as Qt 6 words them.
void noteFailure(const QMessageLogContext& context, const QString& message)
{
    const QLatin1String category(context.category ? context.category : "");
    const QLatin1String noX("could not connect to display");
    const QLatin1String unknown("Could not find the Qt platform plugin");
    const QLatin1String unloaded("Could not load the Qt platform plugin");
    if (category == QLatin1String("qt.qpa.xcb") && message.startsWith(noX)) {
        const QString display = message.mid(noX.size()).trimmed();
        g_guard.failures
            << (display.isEmpty()
                    ? QStringLiteral("no X display is set (DISPLAY)")
                    : QStringLiteral("cannot connect to the X display %1").arg(quoted(display)));
        g_guard.allUnknown = false;
        g_guard.platformSaid = true;
    } else if (message.startsWith(QLatin1String("Failed to create wl_display"))) {
        // libwayland-client's own choice of display, which Qt does not name.
        const QString display =
            qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        g_guard.failures
            << QStringLiteral("cannot connect to the Wayland display %1").arg(quoted(display));
        g_guard.allUnknown = false;
        g_guard.platformSaid = true;
    } else if (category == QLatin1String("qt.qpa.plugin") && message.startsWith(unknown)) {
        g_guard.failures << QStringLiteral("unknown platform %1").arg(quoted(quotedName(message)));
        g_guard.platformSaid = false;
    } else if (category == QLatin1String("qt.qpa.plugin") && message.startsWith(unloaded)) {
        if (!g_guard.platformSaid)
            g_guard.failures
                << QStringLiteral("the platform %1 did not start").arg(quoted(quotedName(message)));
        g_guard.allUnknown = false;
        g_guard.platformSaid = false;
    }
}

// The platforms Qt's fatal message lists as installed, sorted.
QString installedPlatforms(const QString& fatal)
{
    const QLatin1String intro("Available platform plugins are: ");
    const qsizetype at = fatal.indexOf(intro);
    if (at < 0)
        return QStringLiteral("none");
    QString list = fatal.mid(at + intro.size()).trimmed();
    if (list.endsWith(QLatin1Char('.')))
        list.chop(1);
    QStringList names = list.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    names.sort();
    names.removeDuplicates();
    return names.join(QStringLiteral(", "));
}

[[noreturn]] void reportPlatformFailure(const QString& fatal)
{
    QString line = QStringLiteral("gildmere: ");
    int status = 1;
    if (!fatal.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        // A platform that started, then found no screen or no EGL.
        line += QStringLiteral("cannot open the window: Qt could not start its window system");
    } else {
        // A -platform that names nothing Qt has is a mistake on the command
        // line; anything else leaves no display Qt can open.
        const bool badOption = g_guard.allUnknown && g_guard.source == QLatin1String("-platform");
        if (badOption)
            status = 2;
        else
            line += QStringLiteral("cannot open the window: ");
        line += g_guard.failures.isEmpty() ? QStringLiteral("no platform named")
                                           : g_guard.failures.join(QStringLiteral("; "));
        if (g_guard.allUnknown) {
            if (!g_guard.source.isEmpty())
                line += QStringLiteral(" in ") + g_guard.source;
            line += QStringLiteral("; Qt has ") + installedPlatforms(fatal);
        }
    }
    line += QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(status);
}

void guardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        reportPlatformFailure(message);
    noteFailure(context, message);
    g_guard.held.push_back({type, QByteArray(context.file), QByteArray(context.function),
                            QByteArray(context.category), context.line, message});
}

} // namespace

void guardPlatformStart(int argc, const char* const* argv)
{
    g_guard = {};
    for (int i = 1; i + 1 < argc; ++i) {
        // Qt takes "--platform" as "-platform".
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            g_guard.source = QStringLiteral("-platform");
    }
    if (g_guard.source.isEmpty() && !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        g_guard.source = QStringLiteral("QT_QPA_PLATFORM");
    g_guard.previous = qInstallMessageHandler(guardHandler);
}

void endPlatformStartGuard()
{
    qInstallMessageHandler(g_guard.previous);
    for (const HeldMessage& held : std::exchange(g_guard.held, {})) {
        const QMessageLogContext context(
            held.file.isNull() ? nullptr : held.file.constData(), held.line,
            held.function.isNull() ? nullptr : held.function.constData(),
            held.category.isNull() ? nullptr : held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
}

} // namespace gildmere
