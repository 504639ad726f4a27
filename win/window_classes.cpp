#include "win/window_classes.h"

#include "win/control_ids.h"
#include "win/form.h"

namespace gildmere::win {
namespace {

// The form's own procedure: the form comes in with WM_NCCREATE, before any
// other message, and handles the rest.
LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        form->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    Form* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    return guarded(window, [&] { return form->handle(message, wParam, lParam); });
}

// A panel: a two-pixel edge, sunken outside and raised inside, around its
// children. What its children tell their parent goes on to the window.
LRESULT CALLBACK panelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    return guarded(panel, [&]() -> LRESULT {
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(panel, &paint);
            RECT area;
            GetClientRect(panel, &area);
            DrawEdge(dc, &area, BDR_SUNKENOUTER | BDR_RAISEDINNER, BF_RECT);
            EndPaint(panel, &paint);
            return 0;
        }
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
            return SendMessageW(GetAncestor(panel, GA_ROOT), message, wParam, lParam);
        case WM_CLOSE:
            // A multi-line edit asks its parent to close on Escape, taking
            // it for a dialog; a panel never closes.
            return 0;
        default:
            return DefWindowProcW(panel, message, wParam, lParam);
        }
    });
}

// A turned caption. It draws on its parent's surface (CS_PARENTDC), so a
// face a little wider than the one the layout was measured with is not cut.
LRESULT CALLBACK turnedLabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam)
{
    return guarded(label, [&]() -> LRESULT {
        switch (message) {
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(label, message, wParam, lParam);
            InvalidateRect(GetParent(label), nullptr, TRUE);
            return result;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(label, &paint);
            if (const Form* form = formOf(label))
                form->paintTurnedLabel(label, dc);
            EndPaint(label, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(label, message, wParam, lParam);
        }
    });
}

} // namespace

bool registerClasses(HINSTANCE instance)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = formProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    form.lpszClassName = kFormClassName;
    form.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kWindowIconId),
                                               IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kWindowIconId),
                                                 IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_SHARED));

    WNDCLASSEXW panel = form;
    panel.lpfnWndProc = panelProc;
    panel.lpszClassName = kPanelClassName;
    panel.hIcon = panel.hIconSm = nullptr;

    WNDCLASSEXW rollButton = panel;
    rollButton.lpfnWndProc = rollButtonProc;
    rollButton.lpszClassName = kRollButtonClassName;

    WNDCLASSEXW turnedLabel = panel;
    turnedLabel.style = CS_PARENTDC;
    turnedLabel.lpfnWndProc = turnedLabelProc;
    turnedLabel.lpszClassName = kTurnedLabelClassName;
    turnedLabel.hbrBackground = nullptr;

    return RegisterClassExW(&form) && RegisterClassExW(&panel) && RegisterClassExW(&rollButton) &&
           RegisterClassExW(&turnedLabel);
}

} // namespace gildmere::win
