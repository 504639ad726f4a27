#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include "layout/window_seed.h"

class QWidget;

namespace gildmere {

// The program's title: the task-bar entry and every error box.
inline constexpr char kApplicationTitle[] = "Gildmere";

// The ID of the program's desktop entry. Wayland's app_id and the class of
// the X11 WM_CLASS are this, and so is the entry's StartupWMClass, so that
// docks and task bars match the window to its launcher.
inline constexpr char kDesktopId[] = "io.github.gildmere.Gildmere";

// Reports an error raised in a handler the way the user always sees one: a
// stop box titled "Gildmere" with an OK button and `shown`, the error's shown
// message (ShownMessage). Returns after the user has answered it.
void reportError(const QString& shown, QWidget* parent = nullptr);

// `text` quoted for a one-line error: in single quotes, bytes other than
// printable ASCII as \\xHH, cut after 40 bytes.
QString quoted(const QString& text);

// Whether Qt can find a display: an explicit platform (variable or
// -platform argument), an X display or a Wayland display.
bool displayConfigured(int argc, const char* const* argv);

// What the command line asks for, decided before Qt starts, so without a
// display: to open the window, at the seed `seed` asks for, or to end at once
// with `exitStatus` after printing `out` (the help or the version, status 0)
// or the one line `err` (a mistake, status 2). Qt's own options (-platform,
// -style, ...) are accepted and left for Qt to act on.
struct CommandLineAnswer {
    bool openWindow = true;
    int exitStatus = 0;
    QString out;
    QString err;
    layout::SeedRequest seed;
};
CommandLineAnswer answerCommandLine(const QStringList& arguments);
CommandLineAnswer answerCommandLine(int argc, const char* const* argv);

// Prints an answer that ends the program; returns its exit status, or 1
// when the output cannot be written.
int finishWithoutWindow(const CommandLineAnswer& answer);

// The program's application object: sets the title, the names the desktop
// matches the window by, the version and the icon, and reports anything a
// handler let escape instead of letting it end the program.
class GildmereApplication : public QApplication {
public:
    GildmereApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool m_reporting = false;
};

} // namespace gildmere
