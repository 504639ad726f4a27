#include "win/form.h"

#include <commctrl.h>

#include <algorithm>

#include "layout/accessibility.h"
#include "layout/window_seed.h"
#include "win/control_ids.h"
#include "win/pictures.h"
#include "win/wide_text.h"
#include "win/window_classes.h"

namespace gildmere::win {
namespace {

using layout::Control;
using layout::ControlKind;
using layout::FontRole;

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

} // namespace

Form::~Form()
{
    releaseResources();
    if (m_accelerators)
        DestroyAcceleratorTable(m_accelerators);
}

bool Form::create()
{
    if (!registerClasses(m_instance))
        return false;
    const std::wstring title = widen(layout::windowTitle(m_seed));
    if (!CreateWindowExW(kFormExStyle, kFormClassName, title.c_str(), kFormStyle, CW_USEDEFAULT,
                         CW_USEDEFAULT, 0, 0, nullptr, nullptr, m_instance, this))
        return false;
    m_dpi = dpiOf(m_window);

    m_controls[0] = m_window;
    for (const Control& control : layout::controls().subspan(1)) {
        const Control* parent = layout::find(control.parent);
        HWND made = createControl(control, m_controls[indexOf(*parent)]);
        if (!made)
            return false;
        m_controls[indexOf(control)] = made;
        if (control.showsField)
            m_fields[static_cast<std::size_t>(*control.showsField)] = made;
        if (control.showsList)
            m_lists[static_cast<std::size_t>(*control.showsList)] = made;
    }
    SendMessageW(m_types[0], BM_SETCHECK, BST_CHECKED, 0);
    // Shown but of no size: a screen reader hears a hidden window's
    // changes no more than a sighted user sees them.
    HWND announcer = CreateWindowExW(
        0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0, m_window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAnnouncerId)), m_instance, nullptr);
    m_screenReaderNames.annotate(m_controls, announcer);
    // Alt+R rolls from anywhere in the window, the lists too: the roll
    // button takes no focus and its caption marks no access key.
    ACCEL roll{FALT | FVIRTKEY, static_cast<WORD>(layout::kRollKey),
               static_cast<WORD>(controlId(indexOf(*layout::find("RollButton"))))};
    m_accelerators = CreateAcceleratorTableW(&roll, 1);

    applyDpi();
    placeFrame(nullptr);
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    SetFocus(m_types[0]);
    return true;
}

HWND Form::createControl(const Control& control, HWND parent)
{
    const std::wstring caption = widen(control.caption);
    const auto make = [&](DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style,
                          int id) {
        return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               m_instance, nullptr);
    };
    const int id = controlId(indexOf(control));
    switch (control.kind) {
    case ControlKind::Window:
        break;
    case ControlKind::Panel:
        return make(WS_EX_CONTROLPARENT, kPanelClassName, L"", 0, id);
    case ControlKind::RadioGroup: {
        HWND group = make(0, WC_BUTTONW, caption.c_str(), BS_GROUPBOX, id);
        // The buttons are the group's siblings, after it: a group box is
        // no container, and the dialog keys walk siblings.
        for (int item = 0; item < layout::kTreasureTypeCount; ++item) {
            const wchar_t letter[2] = {static_cast<wchar_t>(layout::treasureTypeLetter(item)), 0};
            const DWORD style = BS_AUTORADIOBUTTON | (item == 0 ? WS_GROUP | WS_TABSTOP : 0);
            m_types[static_cast<std::size_t>(item)] =
                make(0, WC_BUTTONW, letter, style, kFirstTypeId + item);
        }
        return group;
    }
    case ControlKind::Caption:
        return make(0, WC_STATICW, caption.c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX, id);
    case ControlKind::CountField:
    case ControlKind::TextField:
        return make(0, WC_STATICW, caption.c_str(), SS_OWNERDRAW | SS_NOPREFIX, id);
    case ControlKind::TurnedLabel:
        return make(0, kTurnedLabelClassName, caption.c_str(), 0, id);
    case ControlKind::List: {
        HWND edit =
            make(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                 WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, id);
        SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
        return edit;
    }
    case ControlKind::RollButton:
        // Ends the radio buttons' group for the arrow keys.
        return make(0, kRollButtonClassName, caption.c_str(), WS_GROUP, id);
    case ControlKind::CloseButton:
        return make(0, WC_BUTTONW, caption.c_str(), WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, id);
    }
    return nullptr;
}

void Form::applyDpi()
{
    releaseResources();
    const std::wstring face = widen(layout::kFontFace);
    for (const layout::FontEntry& entry : layout::kFonts) {
        LOGFONTW font{};
        // A negative height asks for the character height, leading left out.
        font.lfHeight = -scaled(entry.pixelHeight);
        font.lfWeight = entry.bold ? FW_BOLD : FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        face.copy(font.lfFaceName, LF_FACESIZE - 1);
        m_fonts[static_cast<std::size_t>(entry.role)] = CreateFontIndirectW(&font);
        if (entry.role == FontRole::Side) {
            font.lfEscapement = font.lfOrientation = 900;
            m_turnedFont = CreateFontIndirectW(&font);
        }
    }
    const int pictureSize = scaled(layout::kButtonPictureSize);
    m_coin = makePictureIcon(layout::kRollButtonPicture, pictureSize);
    m_coinGrey = makePictureIcon(layout::kRollButtonRestPicture, pictureSize);
    m_close = makePictureIcon(layout::kCloseButtonPicture, pictureSize);
    const auto loadIcon = [this](int metric) {
        const int size = systemMetric(metric, m_dpi);
        return static_cast<HICON>(
            LoadImageW(m_instance, MAKEINTRESOURCEW(kWindowIconId), IMAGE_ICON, size, size, 0));
    };
    m_bigIcon = loadIcon(SM_CXICON);
    m_smallIcon = loadIcon(SM_CXSMICON);
    SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
    SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));

    const auto place = [](HWND control, const RECT& where) {
        SetWindowPos(control, nullptr, where.left, where.top, where.right - where.left,
                     where.bottom - where.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const auto setFont = [](HWND control, HFONT font) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    };
    for (const Control& control : layout::controls().subspan(1)) {
        HWND hwnd = m_controls[indexOf(control)];
        const Control& parent = *layout::find(control.parent);
        const layout::Rect parentBounds = parent.kind == ControlKind::Window
                                              ? layout::Rect{0, 0, 0, 0}
                                              : layout::windowBounds(parent);
        const layout::Rect bounds = layout::windowBounds(control);
        RECT where = scaledWithin(bounds, parentBounds, m_dpi);
        if (control.kind == ControlKind::Caption || control.kind == ControlKind::TurnedLabel)
            where = fittedToCaption(control, where);
        place(hwnd, where);
        setFont(hwnd, font(control.font));
        if (control.kind == ControlKind::RadioGroup) {
            // The first row starts below the group's caption, whose height
            // need not scale as the inset does.
            const long captionBottom =
                where.top + textExtent(font(control.font), widen(control.caption)).cy;
            for (int item = 0; item < layout::kTreasureTypeCount; ++item) {
                const layout::Rect cell = layout::treasureTypeCell(control.bounds, item);
                HWND type = m_types[static_cast<std::size_t>(item)];
                RECT cellArea = scaledWithin(
                    {bounds.left + cell.left, bounds.top + cell.top, cell.width, cell.height},
                    parentBounds, m_dpi);
                cellArea.top = std::max(cellArea.top, captionBottom);
                place(type, cellArea);
                setFont(type, font(control.font));
            }
        }
        if (control.kind == ControlKind::CloseButton)
            SendMessageW(hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_close));
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

// The layout's sizes fit Tahoma as Windows draws it at 96 dpi. At other
// densities, with their own hinting, and in another face, a caption may
// need a few pixels more: its control grows to the text, away from where
// the text is anchored, into the room the layout leaves round captions.
SIZE Form::textExtent(HFONT font, const std::wstring& text) const
{
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return extent;
}

RECT Form::fittedToCaption(const Control& control, RECT area) const
{
    const SIZE extent = textExtent(font(control.font), widen(control.caption));

    const bool turned = control.kind == ControlKind::TurnedLabel;
    const bool centred = control.align == layout::Align::Centre;
    // Turned, the text runs up the control's height and across its width.
    const long width = area.right - area.left;
    const long height = area.bottom - area.top;
    const long wider = std::max(0L, (turned ? extent.cy : extent.cx) - width);
    const long taller = std::max(0L, (turned ? extent.cx : extent.cy) - height);
    if (turned && centred) {
        area.left -= wider / 2;
        area.top -= taller / 2;
    } else if (turned) {
        area.top -= taller; // the text starts at the bottom
    }
    area.right = area.left + width + wider;
    area.bottom = area.top + height + taller;
    return area;
}

// Sizes the frame round the client area at the window's density; centres
// it on its screen's work area the first time, later keeps it where
// Windows suggests after a change of density.
void Form::placeFrame(const RECT* suggested)
{
    RECT frame{0, 0, scaled(layout::kClientWidth), scaled(layout::kClientHeight)};
    frameAround(frame, kFormStyle, kFormExStyle, m_dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    int left = 0;
    int top = 0;
    if (suggested) {
        left = suggested->left;
        top = suggested->top;
    } else {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& work = monitor.rcWork;
        left = work.left + (work.right - work.left - width) / 2;
        top = work.top + (work.bottom - work.top - height) / 2;
    }
    SetWindowPos(m_window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::releaseResources()
{
    for (HFONT& font : m_fonts) {
        if (font)
            DeleteObject(font);
        font = nullptr;
    }
    if (m_turnedFont)
        DeleteObject(m_turnedFont);
    m_turnedFont = nullptr;
    for (HICON* icon : {&m_coin, &m_coinGrey, &m_close, &m_bigIcon, &m_smallIcon}) {
        if (*icon)
            DestroyIcon(*icon);
        *icon = nullptr;
    }
}

LRESULT Form::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const Control* control = controlOfId(LOWORD(wParam));
        // A click, or the roll's accelerator.
        constexpr WORD kAccelerator = 1;
        if (!control || (HIWORD(wParam) != BN_CLICKED && HIWORD(wParam) != kAccelerator))
            return 0;
        if (control->kind == ControlKind::RollButton)
            RollButtonClick();
        else if (control->kind == ControlKind::CloseButton)
            CloseButtonClick();
        return 0;
    }
    case WM_DRAWITEM:
        drawOwnerDrawn(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return colourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ACTIVATE:
        // As a dialog does: the focus comes back where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(m_window, focus))
                m_lastFocus = focus;
        } else {
            SetFocus(m_lastFocus && IsWindow(m_lastFocus) ? m_lastFocus : checkedTreasureType());
        }
        return 0;
    case WM_SYSCOMMAND:
        // The window has a fixed size and no caption buttons: nothing
        // (a keyboard shortcut of the shell, say) minimises or maximises it.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_SIZE:
            return 0;
        default:
            break;
        }
        break;
    case WM_DPICHANGED:
        m_dpi = HIWORD(wParam);
        applyDpi();
        placeFrame(reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        m_screenReaderNames.forget();
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT Form::colourStatic(HDC dc, HWND control) const
{
    const int id = GetDlgCtrlID(control);
    const Control* layoutControl = controlOfId(id);
    const bool inGroup = (id >= kFirstTypeId && id < kFirstTypeId + layout::kTreasureTypeCount) ||
                         (layoutControl && layoutControl->kind == ControlKind::RadioGroup);
    const FontRole role =
        inGroup ? FontRole::Group : (layoutControl ? layoutControl->font : FontRole::Window);
    SetTextColor(dc, layout::font(role).blackText ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void Form::drawOwnerDrawn(const DRAWITEMSTRUCT& item) const
{
    const Control* control = controlOfId(static_cast<int>(item.CtlID));
    if (!control)
        return;
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const int length = GetWindowTextLengthW(item.hwndItem);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(item.hwndItem, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));

    // The fields: a one-pixel sunken edge, the text inside it.
    DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
    const int inset = 1 + scaled(layout::kFieldTextInset);
    InflateRect(&area, -inset, -inset);
    HGDIOBJ old = SelectObject(dc, font(control->font));
    UINT format = DT_NOPREFIX | DT_TOP;
    if (control->kind == ControlKind::TextField)
        format |= DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL;
    else
        format |= (control->align == layout::Align::Right ? DT_RIGHT : DT_LEFT) | DT_SINGLELINE;
    DrawTextW(dc, text.c_str(), length, &area, format);
    SelectObject(dc, old);
}

void Form::paintTurnedLabel(HWND label, HDC dc) const
{
    const Control* control = controlOfId(GetDlgCtrlID(label));
    if (!control)
        return;
    const int length = GetWindowTextLengthW(label);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(label, text.data(), length + 1);
    RECT area;
    GetClientRect(label, &area);
    HGDIOBJ old = SelectObject(dc, m_turnedFont);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
    // Turned a quarter to the left, the text's start is its bottom left
    // corner, and it runs up the label.
    const bool centred = control->align == layout::Align::Centre;
    const int x = centred ? (area.right - extent.cy) / 2 : 0;
    const int y = centred ? (area.bottom + extent.cx) / 2 : area.bottom;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    TextOutW(dc, x, y, text.c_str(), length);
    SelectObject(dc, old);
}

HWND Form::checkedTreasureType() const
{
    for (HWND type : m_types)
        if (SendMessageW(type, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return type;
    return m_types[0];
}

void Form::RollButtonClick()
{
    // The letter is the first character of the selected item's text.
    wchar_t text[4] = {};
    GetWindowTextW(checkedTreasureType(), text, 4);
    const char letter = text[0] < 0x80 ? static_cast<char>(text[0]) : '\0';
    try {
        m_roller.Roll(letter, *this);
    } catch (...) {
        // What the roll wrote before the error stays: nothing is rolled back.
        showLists();
        throw;
    }
    showLists();
    m_screenReaderNames.announce(widen(layout::rollAnnouncement(letter, m_shown)));
}

void Form::reportError(const std::string& shown)
{
    const std::wstring text = widen(shown);
    const std::wstring title = widen(layout::kWindowTitle);
    // A failed roll is heard as a roll is, before the box takes the focus.
    m_screenReaderNames.announce(text);
    MessageBoxW(m_window, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP);
}

void Form::removeAllLines(LineList list)
{
    m_pending.removeAllLines(list);
}

void Form::appendLine(LineList list, std::string_view line)
{
    m_pending.appendLine(list, line);
}

// Each list is filled once a roll is done with it, not line by line.
void Form::showLists()
{
    m_pending.showAll(
        [this](LineList list, layout::PendingLines::Change change, const std::string& lines) {
            HWND edit = m_lists[static_cast<std::size_t>(list)];
            if (change == layout::PendingLines::Change::Replace) {
                SetWindowTextW(edit, widen(lines).c_str());
            } else if (change == layout::PendingLines::Change::Append) {
                const std::wstring more = L"\r\n" + widen(lines);
                SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(GetWindowTextLengthW(edit)), -1);
                SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(more.c_str()));
            }
        });
}

void Form::setText(TextField field, std::string_view text)
{
    HWND control = m_fields[static_cast<std::size_t>(field)];
    m_shown[static_cast<std::size_t>(field)] = text;
    const std::wstring shown = widen(text);
    SetWindowTextW(control, shown.c_str());
    m_screenReaderNames.setValue(control, shown);
    InvalidateRect(control, nullptr, FALSE);
}

int Form::focusPosition(HWND focus) const
{
    const auto order = layout::focusOrder();
    for (std::size_t position = 0; position < order.size(); ++position) {
        HWND control = m_controls[indexOf(*order[position])];
        if (control == focus)
            return static_cast<int>(position);
        if (order[position]->kind == ControlKind::RadioGroup)
            for (HWND type : m_types)
                if (type == focus)
                    return static_cast<int>(position);
    }
    return -1;
}

// Tab and Shift+Tab walk the layout's focus order; the group takes the
// focus on its selected button.
void Form::moveFocus(int step)
{
    const auto order = layout::focusOrder();
    const int count = static_cast<int>(order.size());
    const int current = focusPosition(GetFocus());
    const int next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
    const Control& target = *order[static_cast<std::size_t>(next)];
    SetFocus(target.kind == ControlKind::RadioGroup ? checkedTreasureType()
                                                    : m_controls[indexOf(target)]);
}

bool Form::translate(MSG& message)
{
    if (message.hwnd != m_window && !IsChild(m_window, message.hwnd))
        return false;
    if (m_accelerators && TranslateAcceleratorW(m_window, m_accelerators, &message))
        return true;
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        !(GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)) {
        moveFocus(GetKeyState(VK_SHIFT) & 0x8000 ? -1 : 1);
        return true;
    }
    // Arrow keys in the group and the Close button's access key.
    return IsDialogMessageW(m_window, &message) != FALSE;
}

} // namespace gildmere::win
