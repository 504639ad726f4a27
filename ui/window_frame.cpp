#include "ui/window_frame.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Set by the build where libxcb is found.
#if GILDMERE_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace gildmere {

#if GILDMERE_HAVE_XCB
namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// Rolls the window straight back down when a window manager rolls it up
// (shades it): xfwm4 puts a roll-up button on every frame, and offers the
// action whatever the hints say, which would leave only the title bar.
class ShadeRefuser : public QObject, public QAbstractNativeEventFilter {
public:
    ShadeRefuser(QWidget& window, xcb_connection_t* connection)
        : QObject(&window), m_connection(connection),
          m_window(static_cast<xcb_window_t>(window.winId())),
          m_state(atom(connection, "_NET_WM_STATE")),
          m_shaded(atom(connection, "_NET_WM_STATE_SHADED"))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ShadeRefuser() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }
    ShadeRefuser(const ShadeRefuser&) = delete;
    ShadeRefuser& operator=(const ShadeRefuser&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window == m_window && change->atom == m_state && shaded())
            unshade();
        return false; // Qt reads the state as well
    }

private:
    bool shaded() const
    {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(m_connection, 0, m_window, m_state, XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(m_connection, cookie, nullptr);
        bool found = false;
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / 4;
            for (int i = 0; i < count; ++i)
                found = found || atoms[i] == m_shaded;
        }
        std::free(reply);
        return found;
    }

    // The request a pager sends: window managers expect it
    // of a client that changes its own state once it is mapped.
    void unshade()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = m_window;
        request.type = m_state;
        request.data.data32[0] = 0; // remove
        request.data.data32[1] = m_shaded;
        request.data.data32[3] = 1; // from an application
        xcb_send_event(m_connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_state;
    xcb_atom_t m_shaded;
};

} // namespace
#endif

void setDialogFrame(QWidget& window)
{
#if GILDMERE_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t hints = atom(connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE)
        return;
    const std::array<std::uint32_t, 5> value{kHintsFunctions | kHintsDecorations, kFunctionMove,
                                             kDecorationBorder | kDecorationTitle, 0, 0};
    // Written before the window is first mapped, when the window manager reads it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), hints, hints, 32,
                        static_cast<std::uint32_t>(value.size()), value.data());
    xcb_flush(connection);
    new ShadeRefuser(window, connection);
#else
    (void)window;
#endif
}

void keepNormalState(QWidget& window, const QEvent& event)
{
    if (event.type() == QEvent::WindowStateChange &&
        (window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        QTimer::singleShot(0, &window, [&window] { window.setWindowState(Qt::WindowNoState); });
}

DrawnFrame::DrawnFrame(QWidget& content)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_content(&content)
{
    // The focus the window chose before it was shown, which moving it into
    // the frame would forget.
    QWidget* focus = content.focusWidget();
    content.setParent(this);
    content.move(kEdge, kEdge + kTitleHeight);
    setFixedSize(content.width() + 2 * kEdge, content.height() + kTitleHeight + 2 * kEdge);
    setWindowTitle(content.windowTitle());
    setWindowIcon(content.windowIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    content.show();
    if (focus)
        focus->setFocus();
}

DrawnFrame::~DrawnFrame()
{
    // The window is not the frame's to delete.
    if (m_content)
        m_content->setParent(nullptr);
}

void DrawnFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const bool active = isActiveWindow();
    painter.fillRect(rect(), colours.color(QPalette::Shadow));
    const QRect title(kEdge, kEdge, width() - 2 * kEdge, kTitleHeight);
    painter.fillRect(title, colours.color(active ? QPalette::Highlight : QPalette::Mid));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(colours.color(active ? QPalette::HighlightedText : QPalette::WindowText));
    painter.drawText(title.adjusted(kTitleLeft - kEdge, 0, -kTitleLeft, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
}

void DrawnFrame::mousePressEvent(QMouseEvent* event)
{
    // The compositor moves the window while the button is held.
    if (event->button() == Qt::LeftButton && event->position().y() < kEdge + kTitleHeight &&
        windowHandle())
        windowHandle()->startSystemMove();
}

void DrawnFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    keepNormalState(*this, *event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange)
        update();
}

std::unique_ptr<DrawnFrame> drawnFrameFor(QWidget& window)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    return std::make_unique<DrawnFrame>(window);
}

} // namespace gildmere
