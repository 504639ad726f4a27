#pragma once

class QWidget;

namespace gildmere {

// Asks the window manager for a fixed dialog frame: a border and a title
// bar, no caption buttons, no system menu, and of the frame's functions
// only moving. Qt's window flags cannot say this on X11 (they ask for no
// decorations at all or leave them to the window manager), so the Motif
// hints are written here, and a roll-up (shading) that a window manager
// offers all the same is undone; elsewhere the flags suffice and this does
// nothing.
void setDialogFrame(QWidget& window);

} // namespace gildmere
