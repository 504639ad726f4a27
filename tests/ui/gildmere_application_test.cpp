// The names the desktop matches the window by, against the desktop entry
// that the package installs.

#include <QFile>
#include <QSettings>
#include <QTest>

#include "ui/gildmere_application.h"

namespace {

class GildmereApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void namesMatchTheDesktopEntry()
    {
        const QString id = QLatin1String(gildmere::kDesktopId);
        const QString path =
            QStringLiteral(GILDMERE_PACKAGING_DIR "/") + id + QStringLiteral(".desktop");
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QSettings entry(path, QSettings::IniFormat);
        entry.beginGroup(QStringLiteral("Desktop Entry"));
        // X11: the class of WM_CLASS is the application name.
        QCOMPARE(entry.value(QStringLiteral("StartupWMClass")).toString(), id);
        QCOMPARE(QCoreApplication::applicationName(), id);
        // Wayland: the app_id is the desktop file name.
        QCOMPARE(QGuiApplication::desktopFileName(), id);
        QCOMPARE(entry.value(QStringLiteral("Name")).toString(), QStringLiteral("Gildmere"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Gildmere"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(GILDMERE_VERSION));
    }
};

} // namespace

int main(int argc, char** argv)
{
    gildmere::GildmereApplication app(argc, argv);
    GildmereApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gildmere_application_test.moc"
