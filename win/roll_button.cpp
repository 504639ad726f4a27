// The roll button: its window procedure, which keeps its state, and its
// painting, with the form's fonts and pictures.
#include <string>

#include "win/form.h"
#include "win/wide_text.h"
#include "win/window_classes.h"

namespace gildmere::win {
namespace {

// The roll button's state, kept in its window's user data.
enum RollButtonState : LONG_PTR { Hover = 1, Pressed = 2 };

} // namespace

LRESULT CALLBACK rollButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    return guarded(button, [&]() -> LRESULT {
        const LONG_PTR state = GetWindowLongPtrW(button, GWLP_USERDATA);
        const auto setState = [button, state](LONG_PTR next) {
            if (next != state) {
                SetWindowLongPtrW(button, GWLP_USERDATA, next);
                InvalidateRect(button, nullptr, FALSE);
            }
        };
        const auto pointerInside = [button, lParam] {
            RECT area;
            GetClientRect(button, &area);
            const POINT point{static_cast<short>(LOWORD(lParam)),
                              static_cast<short>(HIWORD(lParam))};
            return PtInRect(&area, point) != FALSE;
        };
        switch (message) {
        case WM_MOUSEMOVE:
            if (state & Pressed) {
                setState(pointerInside() ? (state | Hover) : (state & ~Hover));
            } else if (!(state & Hover)) {
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
                TrackMouseEvent(&track);
                setState(state | Hover);
            }
            return 0;
        case WM_MOUSELEAVE:
            if (!(state & Pressed))
                setState(state & ~Hover);
            return 0;
        case WM_LBUTTONDOWN:
            SetCapture(button);
            setState(Hover | Pressed);
            return 0;
        case WM_LBUTTONUP:
            if (state & Pressed) {
                const bool inside = pointerInside();
                ReleaseCapture();
                if (inside) {
                    // The pointer is still over it: it will show raised.
                    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
                    TrackMouseEvent(&track);
                    SetWindowLongPtrW(button, GWLP_USERDATA, Hover);
                    SendMessageW(GetParent(button), WM_COMMAND,
                                 MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(button));
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            setState(GetWindowLongPtrW(button, GWLP_USERDATA) & ~Pressed);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(button, &paint);
            RECT area;
            GetClientRect(button, &area);
            if (const Form* form = formOf(button))
                form->paintRollButton(dc, area, state);
            EndPaint(button, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(button, message, wParam, lParam);
        }
    });
}

void Form::paintRollButton(HDC dc, const RECT& area, LONG_PTR state) const
{
    const bool over = state & Hover;
    const bool down = over && (state & Pressed);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));

    const layout::Control& button = *layout::find("RollButton");
    const std::wstring caption = widen(button.caption);
    HGDIOBJ old = SelectObject(dc, font(button.font));
    const int margin = scaled(layout::kRollButtonPadding);
    RECT text{area.left + margin, 0, area.right - margin, 0};
    const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    DrawTextW(dc, caption.c_str(), -1, &text, format | DT_CALCRECT);
    text.left = area.left + margin; // DT_CALCRECT narrows it to the text
    text.right = area.right - margin;
    const int picture = scaled(layout::kButtonPictureSize);
    const int gap = scaled(layout::kRollButtonPictureGap);
    const int textHeight = text.bottom - text.top;
    // Pressed, the face moves a pixel down and right, as a button's does.
    const int shift = down ? layout::kPressedShift : 0;
    const int top = area.top + (area.bottom - area.top - picture - gap - textHeight) / 2 + shift;
    DrawIconEx(dc, area.left + (area.right - area.left - picture) / 2 + shift, top,
               over ? m_coin : m_coinGrey, picture, picture, 0, nullptr, DI_NORMAL);
    OffsetRect(&text, shift, top + picture + gap);
    text.bottom = text.top + textHeight;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, caption.c_str(), -1, &text, format);
    SelectObject(dc, old);

    RECT edge = area;
    if (down)
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    else if (over)
        DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
}

} // namespace gildmere::win
