#include "win/gildmere_window.h"

#include <commctrl.h>
// The accessibility GUIDs are defined here, in the one file that uses them.
#include <initguid.h>
#include <oleacc.h>

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/range_error.h"
#include "engine/roll_outputs.h"
#include "layout/pending_lines.h"
#include "layout/window_layout.h"
#include "roll/treasure_roller.h"
#include "win/control_ids.h"
#include "win/pictures.h"
#include "win/wide_text.h"

namespace gildmere::win
{
namespace
{

using layout::Control;
using layout::ControlKind;
using layout::FontRole;

constexpr wchar_t kPanelClassName[] = L"GildmerePanel";
constexpr wchar_t kRollButtonClassName[] = L"GildmereRollButton";
constexpr wchar_t kTurnedLabelClassName[] = L"GildmereTurnedLabel";
constexpr int kWindowIconId = 1; // gildmere.rc

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

constexpr std::size_t kControlCount = std::size(layout::kControls);

std::size_t indexOf(const Control& control)
{
    return static_cast<std::size_t>(&control - layout::kControls);
}

// Windows 10's per-monitor density calls, looked up at run time so that an
// older Windows still starts the program, at the system's density.
struct DpiCalls {
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* adjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;

    DpiCalls()
    {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        lookUp(user32, "GetDpiForWindow", getDpiForWindow);
        lookUp(user32, "AdjustWindowRectExForDpi", adjustWindowRectExForDpi);
        lookUp(user32, "GetSystemMetricsForDpi", getSystemMetricsForDpi);
    }

    template <typename F>
    static void lookUp(HMODULE module, const char* name, F& function)
    {
        // Through a function type without parameters: the one cast GCC
        // accepts between unrelated function pointers without a warning.
        using Plain = void (*)();
        if (module)
            function = reinterpret_cast<F>(reinterpret_cast<Plain>(GetProcAddress(module, name)));
    }
};

const DpiCalls& dpiCalls()
{
    static const DpiCalls calls;
    return calls;
}

UINT dpiOf(HWND window)
{
    if (dpiCalls().getDpiForWindow)
        if (const UINT dpi = dpiCalls().getDpiForWindow(window))
            return dpi;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

int systemMetric(int metric, UINT dpi)
{
    return dpiCalls().getSystemMetricsForDpi ? dpiCalls().getSystemMetricsForDpi(metric, dpi)
                                             : GetSystemMetrics(metric);
}

// Runs a window procedure's work so that no exception leaves it: one
// unwinding through Windows' own frames is undefined. What is caught is
// shown as an error the event loop reports.
template <typename Work>
LRESULT guarded(HWND window, Work&& work);

class Form;

Form* formOf(HWND anyWindowOfIt)
{
    HWND root = GetAncestor(anyWindowOfIt, GA_ROOT);
    return reinterpret_cast<Form*>(GetWindowLongPtrW(root ? root : anyWindowOfIt, GWLP_USERDATA));
}

// The roll button's state, kept in its window's user data.
enum RollButtonState : LONG_PTR { Hover = 1, Pressed = 2 };

class Form final : public RollOutputs
{
public:
    Form(HINSTANCE instance, const TreasureTypeRows& table)
        : m_instance(instance), m_roller(0, table)
    {
    }
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form() override { releaseResources(); }

    bool create();
    bool translate(MSG& message);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paintRollButton(HDC dc, const RECT& area, LONG_PTR state) const;
    void paintTurnedLabel(HWND label, HDC dc) const;
    // Shows `shown`, an error's shown message, in a stop box.
    void reportError(const std::string& shown);

    // RollOutputs
    void removeAllLines(LineList list) override;
    void appendLine(LineList list, std::string_view line) override;
    void setText(TextField field, std::string_view text) override;

    HWND m_window = nullptr;

private:
    int scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(m_dpi), 96); }
    RECT scaledWithin(const layout::Rect& bounds, const layout::Rect& parent) const;
    HWND createControl(const Control& control, HWND parent);
    void applyDpi();
    void placeFrame(const RECT* suggested);
    HFONT font(FontRole role) const { return m_fonts[static_cast<std::size_t>(role)]; }
    void releaseResources();

    void nameForScreenReaders();
    void forgetScreenReaderNames();

    void FormCreate() { m_roller.AssignGemValues(); }
    void RollButtonClick();
    void CloseButtonClick() { SendMessageW(m_window, WM_CLOSE, 0, 0); }
    void showLists();

    void moveFocus(int step);
    int focusPosition(HWND focus) const;
    HWND checkedTreasureType() const;
    void drawOwnerDrawn(const DRAWITEMSTRUCT& item) const;
    LRESULT colourStatic(HDC dc, HWND control) const;

    HINSTANCE m_instance;
    TreasureRoller m_roller;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    std::array<HWND, kControlCount> m_controls{};
    std::array<HWND, layout::kTreasureTypeCount> m_types{};
    std::array<HWND, layout::kTextFieldCount> m_fields{};
    std::array<HWND, layout::kLineListCount> m_lists{};
    layout::PendingLines m_pending{"\r\n"};
    std::array<HFONT, layout::kFonts.size()> m_fonts{};
    HFONT m_turnedFont = nullptr;
    HICON m_coin = nullptr;
    HICON m_coinGrey = nullptr;
    HICON m_close = nullptr;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    HWND m_lastFocus = nullptr;
    IAccPropServices* m_accessibility = nullptr;
    std::vector<HWND> m_annotated;
};

template <typename Work>
LRESULT guarded(HWND window, Work&& work)
{
    try {
        return work();
    } catch (const std::exception& error) {
        if (Form* form = formOf(window))
            form->reportError(ShownMessage(error));
    } catch (...) {
        if (Form* form = formOf(window))
            form->reportError(ShownMessage("Unknown error"));
    }
    return 0;
}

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

// The roll button: a graphic control of its own, never focused, with the
// hover look drawn by the form.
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

bool Form::create()
{
    if (!registerClasses(m_instance))
        return false;
    const std::wstring title = widen(layout::kWindowTitle);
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
    nameForScreenReaders();
    FormCreate();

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

// The lists have no label of their own for a screen reader to find, so
// they are named from the layout; the roll button, a window of this
// program's own class, says it is a button. Where the service is missing,
// the window goes without.
void Form::nameForScreenReaders()
{
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices,
                                reinterpret_cast<void**>(&m_accessibility)))) {
        m_accessibility = nullptr;
        return;
    }
    for (const Control& control : layout::controls()) {
        HWND hwnd = m_controls[indexOf(control)];
        if (control.kind == ControlKind::List && !control.accessibleName.empty()) {
            const std::wstring name = widen(control.accessibleName);
            if (SUCCEEDED(m_accessibility->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                          CHILDID_SELF, PROPID_ACC_NAME,
                                                          name.c_str())))
                m_annotated.push_back(hwnd);
        } else if (control.kind == ControlKind::RollButton) {
            VARIANT role{};
            role.vt = VT_I4;
            role.lVal = ROLE_SYSTEM_PUSHBUTTON;
            if (SUCCEEDED(m_accessibility->SetHwndProp(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                       CHILDID_SELF, PROPID_ACC_ROLE, role)))
                m_annotated.push_back(hwnd);
        }
    }
}

void Form::forgetScreenReaderNames()
{
    if (!m_accessibility)
        return;
    const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_ROLE};
    for (HWND hwnd : m_annotated)
        m_accessibility->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                        properties, 2);
    m_annotated.clear();
    m_accessibility->Release();
    m_accessibility = nullptr;
}

// A rectangle given at 96 dpi within `parent` (both relative to the
// window's client area), at the window's density, relative to the parent.
// Edges are scaled, not sizes, so neighbouring controls still meet.
RECT Form::scaledWithin(const layout::Rect& bounds, const layout::Rect& parent) const
{
    const int left = scaled(bounds.left) - scaled(parent.left);
    const int top = scaled(bounds.top) - scaled(parent.top);
    const int right = scaled(bounds.left + bounds.width) - scaled(parent.left);
    const int bottom = scaled(bounds.top + bounds.height) - scaled(parent.top);
    return {left, top, right, bottom};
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
        place(hwnd, scaledWithin(bounds, parentBounds));
        setFont(hwnd, font(control.font));
        if (control.kind == ControlKind::RadioGroup) {
            for (int item = 0; item < layout::kTreasureTypeCount; ++item) {
                const layout::Rect cell = layout::treasureTypeCell(control.bounds, item);
                HWND type = m_types[static_cast<std::size_t>(item)];
                place(type, scaledWithin({bounds.left + cell.left, bounds.top + cell.top,
                                          cell.width, cell.height},
                                         parentBounds));
                setFont(type, font(control.font));
            }
        }
        if (control.kind == ControlKind::CloseButton)
            SendMessageW(hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_close));
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

// Sizes the frame round the client area at the window's density; centres
// it on its screen's work area the first time, later keeps it where
// Windows suggests after a change of density.
void Form::placeFrame(const RECT* suggested)
{
    RECT frame{0, 0, scaled(layout::kClientWidth), scaled(layout::kClientHeight)};
    if (dpiCalls().adjustWindowRectExForDpi)
        dpiCalls().adjustWindowRectExForDpi(&frame, kFormStyle, FALSE, kFormExStyle, m_dpi);
    else
        AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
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
        if (!control || HIWORD(wParam) != BN_CLICKED)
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
        forgetScreenReaderNames();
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

    // The fields: a one-pixel sunken edge, the text two pixels inside it.
    DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
    const int inset = 1 + scaled(2);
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

void Form::paintRollButton(HDC dc, const RECT& area, LONG_PTR state) const
{
    const bool over = state & Hover;
    const bool down = over && (state & Pressed);
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));

    const Control& button = *layout::find("RollButton");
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
    const int shift = down ? 1 : 0;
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
}

void Form::reportError(const std::string& shown)
{
    const std::wstring text = widen(shown);
    const std::wstring title = widen(layout::kWindowTitle);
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
    m_pending.showAll([this](LineList list, layout::PendingLines::Change change,
                             const std::string& lines) {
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
    SetWindowTextW(control, widen(text).c_str());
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
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        !(GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000)) {
        moveFocus(GetKeyState(VK_SHIFT) & 0x8000 ? -1 : 1);
        return true;
    }
    // Arrow keys in the group and the Close button's access key.
    return IsDialogMessageW(m_window, &message) != FALSE;
}

} // namespace

int RunGildmereWindow(HINSTANCE instance, const TreasureTypeRows& table)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    int status = 1;
    {
        Form form(instance, table);
        if (form.create()) {
            MSG message;
            BOOL got;
            while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
                if (!form.translate(message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
            status = got == 0 ? static_cast<int>(message.wParam) : 1;
        }
    }
    if (com)
        CoUninitialize();
    return status;
}

} // namespace gildmere::win
