#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

namespace gildmere {

// Asks the window manager for a fixed dialog frame: a border and a title
// bar, no caption buttons, no system menu, and of the frame's functions
// only moving. Qt's window flags cannot say this on X11 (they ask for no
// decorations at all or leave them to the window manager), so the Motif
// hints are written here, and a roll-up (shading) that a window manager
// offers all the same is undone; elsewhere the flags suffice and this does
// nothing.
void setDialogFrame(QWidget& window);

// The frame asks for no minimising or maximising, but some window managers
// and compositors offer them anyway (and full screen): after such a change
// of state, told by `event`, the top-level `window` goes straight back.
void keepNormalState(QWidget& window, const QEvent& event);

// Wayland compositors frame a window only if they offer server-side
// decorations (weston does not), and Qt's own decoration has minimise,
// maximise and close buttons whatever the window asks for. So on Wayland
// the window is shown inside this frame of its own: a one-pixel edge and a
// title bar with the title alone, by which the window is moved.
class DrawnFrame : public QWidget {
public:
    explicit DrawnFrame(QWidget& content);
    ~DrawnFrame() override;
    DrawnFrame(const DrawnFrame&) = delete;
    DrawnFrame& operator=(const DrawnFrame&) = delete;

    static constexpr int kEdge = 1;
    static constexpr int kTitleHeight = 20;
    // Where the title starts, from the frame's left edge.
    static constexpr int kTitleLeft = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<QWidget> m_content;
};

// The frame `window` needs on this platform, or nullptr where the window
// manager's frame does (X11, Windows, the offscreen platform). The window is
// shown through it: (frame ? frame : window)->show().
std::unique_ptr<DrawnFrame> drawnFrameFor(QWidget& window);

} // namespace gildmere
