#pragma once

namespace gildmere {

// Qt chooses the window system itself (-platform, QT_QPA_PLATFORM, the
// displays the environment names) and ends the program with an abort when
// none of the platforms it tries starts. From before the application object
// is made until the window is first shown, that end is told in one line
// instead, from what Qt said of each platform it tried: exit status 2 where
// -platform named only platforms Qt does not have, 1 otherwise. Qt's other
// messages in that time are held and passed on once the window is shown.
void guardPlatformStart(int argc, const char* const* argv);
void endPlatformStartGuard();

} // namespace gildmere
