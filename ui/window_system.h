#pragma once

#include <QString>

namespace gildmere {

// Whether Qt will find a window system to open the window on. Qt ends the
// program with an abort when none of the platforms it tries starts, so the
// platforms it would try (-platform, QT_QPA_PLATFORM, or the X11 and
// Wayland displays named in the environment) are checked first: each must
// be installed, and an X or a Wayland display must accept a connection.
struct WindowSystemCheck {
    int exitStatus = 0; // 0: Qt can start; 1: no display it can open; 2: a bad -platform
    QString err;        // the one line to print when exitStatus is not 0
};
WindowSystemCheck checkWindowSystem(int argc, const char* const* argv);

// From before the application object is made until the window is first
// shown, reports Qt's own failure to start a platform that passed the check
// (a display that went away, a plugin that finds no screen or no EGL) in
// one line with exit status 1 instead of an abort.
void guardPlatformStart();
void endPlatformStartGuard();

} // namespace gildmere
