// Reads the running Gildmere window from outside, as a screen reader or a
// test driver would, through the Windows API only: FindWindow, the controls'
// identifiers, WM_GETTEXT. The checks under Wine drive the window with the
// pointer and keys and ask this program what it shows.
//
//   gildmere-probe wait SECONDS   wait for the window; exit 1 if it never comes
//   gildmere-probe frame          the frame's style, client size and place
//   gildmere-probe read           the fields and the lists, one per line
//   gildmere-probe where NAME     screen x y of the middle of a control
//                                 (a layout name, or type:LETTER)
//   gildmere-probe rect NAME      screen x y width height of a control
//   gildmere-probe checked        the selected treasure type
//   gildmere-probe focus          the control with the keyboard focus
//   gildmere-probe accessible NAME  what a screen reader is told of a control:
//                                 its name, value, description and keys
//   gildmere-probe readers        each caption's, field's and list's accessible
//                                 name and value, one per line
//   gildmere-probe listen SECONDS the window's accessibility events, as a
//                                 screen reader hears them, one per line, until
//                                 the window closes or SECONDS pass
//   gildmere-probe messagebox     the window's message box, if one is open, or
//                                 without the window, the box it showed instead
//   gildmere-probe captions       each caption's text extent against its control
//   gildmere-probe close          asks the window to close, as its Close button does
//   gildmere-probe resources EXE  the icon sizes, manifest and version a program holds
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "layout/window_layout.h"
#include "win/control_ids.h"
#include "win/wide_text.h"

namespace {

using namespace gildmere;

// IAccessible's own identifier: the one liboleacc.a offers is not it.
constexpr IID kIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// By its class alone: the title names the seed where the window was given one.
HWND findForm()
{
    return FindWindowW(win::kFormClassName, nullptr);
}

std::string textOf(HWND window)
{
    const int length = static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto got = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                  reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return win::narrow(text);
}

struct Search {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK matchId(HWND child, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (GetDlgCtrlID(child) == search->id) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

// Controls are found by identifier anywhere under the window: the panels
// nest them.
HWND childWithId(HWND form, int id)
{
    Search search{id};
    EnumChildWindows(form, matchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The window's control for a layout name or "type:X"; nullptr if none.
HWND controlOf(HWND form, std::string_view name)
{
    if (name.size() == 6 && name.substr(0, 5) == "type:") {
        const int item = name[5] - 'A';
        if (item < 0 || item >= layout::kTreasureTypeCount)
            return nullptr;
        return childWithId(form, win::kFirstTypeId + item);
    }
    const auto all = layout::controls();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name)
            return i == 0 ? form : childWithId(form, win::controlId(i));
    return nullptr;
}

std::string nameOf(HWND form, HWND control)
{
    if (!control)
        return "(none)";
    if (control == form)
        return std::string(layout::kControls[0].name);
    const int id = GetDlgCtrlID(control);
    if (id == win::kAnnouncerId)
        return "Announcer";
    if (id >= win::kFirstTypeId && id < win::kFirstTypeId + layout::kTreasureTypeCount)
        return std::string("type:") + layout::treasureTypeLetter(id - win::kFirstTypeId);
    if (const layout::Control* known = win::controlOfId(id))
        return std::string(known->name);
    return "(unknown)";
}

int frame(HWND form)
{
    RECT client;
    GetClientRect(form, &client);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE));
    const auto yesNo = [](bool value) { return value ? "yes" : "no"; };
    std::printf("title %s\n", textOf(form).c_str());
    std::printf("client %ldx%ld\n", client.right, client.bottom);
    std::printf("caption %s\n", yesNo((style & WS_CAPTION) == WS_CAPTION));
    std::printf("dialog frame %s\n", yesNo(exStyle & WS_EX_DLGMODALFRAME));
    std::printf("sizing border %s\n", yesNo(style & WS_THICKFRAME));
    std::printf("system menu %s\n", yesNo(style & WS_SYSMENU));
    std::printf("minimise box %s\n", yesNo(style & WS_MINIMIZEBOX));
    std::printf("maximise box %s\n", yesNo(style & WS_MAXIMIZEBOX));
    RECT outer;
    GetWindowRect(form, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    const long dx = (outer.left + outer.right) - (work.left + work.right);
    const long dy = (outer.top + outer.bottom) - (work.top + work.bottom);
    std::printf("centred %s\n", yesNo(std::labs(dx) <= 2 && std::labs(dy) <= 2));
    return 0;
}

// One line per field and per list line, in the layout's order: "field
// NAME=TEXT" and "line NAME=TEXT"; an empty list shows no line.
int read(HWND form)
{
    const auto all = layout::controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const layout::Control& control = all[i];
        HWND hwnd = childWithId(form, win::controlId(i));
        if (control.kind == layout::ControlKind::CountField ||
            control.kind == layout::ControlKind::TextField) {
            std::printf("field %s=%s\n", std::string(control.name).c_str(), textOf(hwnd).c_str());
        } else if (control.kind == layout::ControlKind::List) {
            const std::string name(control.name);
            const std::string text = textOf(hwnd);
            std::size_t start = 0;
            while (!text.empty() && start <= text.size()) {
                std::size_t end = text.find("\r\n", start);
                if (end == std::string::npos)
                    end = text.size();
                std::printf("line %s=%s\n", name.c_str(), text.substr(start, end - start).c_str());
                start = end + 2;
            }
        }
    }
    return 0;
}

int where(HWND form, std::string_view name, bool wholeRect)
{
    HWND control = controlOf(form, name);
    if (!control) {
        std::fprintf(stderr, "gildmere-probe: no control %.*s\n", static_cast<int>(name.size()),
                     name.data());
        return 2;
    }
    RECT area;
    GetWindowRect(control, &area);
    if (wholeRect)
        std::printf("%ld %ld %ld %ld\n", area.left, area.top, area.right - area.left,
                    area.bottom - area.top);
    else
        std::printf("%ld %ld\n", (area.left + area.right) / 2, (area.top + area.bottom) / 2);
    return 0;
}

int checked(HWND form)
{
    for (int item = 0; item < layout::kTreasureTypeCount; ++item)
        if (SendMessageW(childWithId(form, win::kFirstTypeId + item), BM_GETCHECK, 0, 0) ==
            BST_CHECKED)
            std::printf("%c\n", layout::treasureTypeLetter(item));
    return 0;
}

int focus(HWND form)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info);
    std::printf("%s\n", nameOf(form, info.hwndFocus).c_str());
    return 0;
}

// One of an accessible object's texts, "" where it has none; line breaks
// as "\n", so that a list's text stays on one line.
template <typename Getter>
std::string accessibleText(IAccessible* object, Getter getter)
{
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::string said;
    if (SUCCEEDED((object->*getter)(self, &text)) && text)
        said = win::narrow(std::wstring(text));
    SysFreeString(text);
    for (std::size_t at = said.find("\r\n"); at != std::string::npos; at = said.find("\r\n", at))
        said.replace(at, 2, "\\n");
    return said;
}

// The control's client object, as a screen reader asks for it.
IAccessible* accessibleOf(HWND control)
{
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                          reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

int accessible(HWND form, std::string_view name)
{
    HWND control = controlOf(form, name);
    if (!control) {
        std::fprintf(stderr, "gildmere-probe: no control %.*s\n", static_cast<int>(name.size()),
                     name.data());
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* object = accessibleOf(control);
    if (!object) {
        std::fprintf(stderr, "gildmere-probe: %.*s has no accessible object\n",
                     static_cast<int>(name.size()), name.data());
        return 1;
    }
    std::printf("name %s\n", accessibleText(object, &IAccessible::get_accName).c_str());
    std::printf("value %s\n", accessibleText(object, &IAccessible::get_accValue).c_str());
    std::printf("description %s\n",
                accessibleText(object, &IAccessible::get_accDescription).c_str());
    std::printf("keys %s\n", accessibleText(object, &IAccessible::get_accKeyboardShortcut).c_str());
    object->Release();
    return 0;
}

// "NAME name=... value=..." for each caption, field and list, in the
// layout's order.
int readers(HWND form)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const auto all = layout::controls();
    for (std::size_t i = 1; i < all.size(); ++i) {
        const layout::ControlKind kind = all[i].kind;
        if (kind != layout::ControlKind::Caption && kind != layout::ControlKind::CountField &&
            kind != layout::ControlKind::TextField && kind != layout::ControlKind::List)
            continue;
        IAccessible* object = accessibleOf(childWithId(form, win::controlId(i)));
        if (!object) {
            std::printf("%s has no accessible object\n", std::string(all[i].name).c_str());
            continue;
        }
        std::printf("%s name=%s value=%s\n", std::string(all[i].name).c_str(),
                    accessibleText(object, &IAccessible::get_accName).c_str(),
                    accessibleText(object, &IAccessible::get_accValue).c_str());
        object->Release();
    }
    return 0;
}

HWND g_listened = nullptr;

// "EVENT CONTROL TEXT": the event, the control that raised it and the
// name its object reads then, as a screen reader would read it.
void CALLBACK heard(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG objectId, LONG childId, DWORD,
                    DWORD)
{
    const char* kind = nullptr;
    switch (event) {
    case EVENT_OBJECT_LIVEREGIONCHANGED:
        kind = "live-region";
        break;
    case EVENT_SYSTEM_ALERT:
        kind = "alert";
        break;
    case EVENT_OBJECT_NAMECHANGE:
        kind = "name";
        break;
    case EVENT_OBJECT_VALUECHANGE:
        kind = "value";
        break;
    case EVENT_OBJECT_FOCUS:
        kind = "focus";
        break;
    default:
        return;
    }
    IAccessible* object = nullptr;
    VARIANT child{};
    std::string said = "(no object)";
    if (SUCCEEDED(AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(objectId),
                                            static_cast<DWORD>(childId), &object, &child)) &&
        object) {
        said = accessibleText(object, &IAccessible::get_accName);
        object->Release();
    }
    std::printf("%s %s %s\n", kind, nameOf(g_listened, hwnd).c_str(), said.c_str());
    std::fflush(stdout);
}

int listen(HWND form, int seconds)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    g_listened = form;
    DWORD process = 0;
    GetWindowThreadProcessId(form, &process);
    // Out of context, as a screen reader in a process of its own listens.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_OBJECT_LIVEREGIONCHANGED,
                                         nullptr, heard, process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        std::fprintf(stderr, "gildmere-probe: cannot listen to the window\n");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (IsWindow(form) && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    UnhookWinEvent(hook);
    return 0;
}

struct BoxSearch {
    HWND owner;
    HWND box = nullptr;
};

BOOL CALLBACK matchBox(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<BoxSearch*>(data);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring_view(className) == L"#32770" && GetWindow(window, GW_OWNER) == search->owner &&
        IsWindowVisible(window)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK describeBoxChild(HWND child, LPARAM data)
{
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    const std::wstring_view kind(className);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    RECT area;
    GetWindowRect(child, &area);
    if (kind == L"Button") {
        std::printf("button %s at %ld %ld\n", textOf(child).c_str(), (area.left + area.right) / 2,
                    (area.top + area.bottom) / 2);
    } else if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        std::printf("icon at %ld %ld %ld %ld\n", area.left, area.top, area.right - area.left,
                    area.bottom - area.top);
    } else if (kind == L"Static" && !textOf(child).empty()) {
        std::printf("text %s\n", textOf(child).c_str());
    }
    (void)data;
    return TRUE;
}

// The message box the window has open: its title, text, icon and buttons.
int messageBox(HWND form)
{
    BoxSearch search{form};
    EnumWindows(matchBox, reinterpret_cast<LPARAM>(&search));
    if (!search.box) {
        std::printf("no message box\n");
        return 0;
    }
    std::printf("title %s\n", textOf(search.box).c_str());
    EnumChildWindows(search.box, describeBoxChild, 0);
    return 0;
}

// A caption's size in the font its control draws it with, against the
// room the control gives it.
struct Fit {
    std::string name;
    SIZE needs;
    SIZE has;
    std::string text; // as the control holds it
};

// The font the layout gives `entry` at `dpi`, made as the window makes it:
// a font handle of the window's own means nothing in this process.
HFONT fontOf(const layout::Control& entry, int dpi)
{
    static std::vector<HFONT> made;
    const layout::FontEntry& wanted = layout::font(entry.font);
    LOGFONTW font{};
    font.lfHeight = -MulDiv(wanted.pixelHeight, dpi, 96);
    font.lfWeight = wanted.bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    win::widen(layout::kFontFace).copy(font.lfFaceName, LF_FACESIZE - 1);
    made.push_back(CreateFontIndirectW(&font));
    return made.back();
}

// The extent of `text` in `font`, as DrawText lays it out: "&" marks an
// access key where `prefix` is set; with `wrapWidth`, the widest wrapped
// line's width and the lines' height.
SIZE extentOf(HFONT font, const std::wstring& text, int wrapWidth = 0, bool prefix = false)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT area{0, 0, wrapWidth, 0};
    const UINT format = DT_CALCRECT | (prefix ? 0 : DT_NOPREFIX) |
                        (wrapWidth > 0 ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE);
    DrawTextW(dc, text.c_str(), -1, &area, format);
    const SIZE size{area.right - area.left, area.bottom - area.top};
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

SIZE clientSize(HWND control)
{
    RECT area;
    GetClientRect(control, &area);
    return {area.right - area.left, area.bottom - area.top};
}

// The window's density, from its client area's width: another process's
// window reports its own density to nobody.
int dpiOf(HWND form)
{
    RECT client;
    GetClientRect(form, &client);
    return MulDiv(client.right, 96, layout::kClientWidth);
}

// The room each caption needs, by the rule its control draws by: a static
// text its extent, a turned caption its extent across, a button what it
// its picture and text inside its edge, the group its caption above its first button, the
// roll button its picture over its wrapped caption.
std::vector<Fit> captionFits(HWND form)
{
    std::vector<Fit> fits;
    const int dpi = dpiOf(form);
    const auto scaled = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    const auto all = layout::controls();
    for (std::size_t i = 1; i < all.size(); ++i) {
        const layout::Control& control = all[i];
        HWND hwnd = childWithId(form, win::controlId(i));
        const std::string name(control.name);
        const std::wstring text = win::widen(textOf(hwnd));
        const SIZE has = clientSize(hwnd);
        const std::size_t before = fits.size();
        switch (control.kind) {
        case layout::ControlKind::Caption:
            fits.push_back({name, extentOf(fontOf(control, dpi), text), has, {}});
            break;
        case layout::ControlKind::TurnedLabel: {
            const SIZE along = extentOf(fontOf(control, dpi), text);
            fits.push_back({name, {along.cy, along.cx}, has, {}});
            break;
        }
        case layout::ControlKind::RadioGroup: {
            // Inside the group, above its first row of buttons.
            RECT first;
            GetWindowRect(childWithId(form, win::kFirstTypeId), &first);
            RECT group;
            GetWindowRect(hwnd, &group);
            const SIZE caption = extentOf(fontOf(control, dpi), text);
            fits.push_back({name, caption, {has.cx, first.top - group.top}, {}});
            // A radio button draws a circle of 13 pixels (at 96 dpi), half a
            // digit's width, then its letter.
            const SIZE digit = extentOf(fontOf(control, dpi), L"0");
            for (int item = 0; item < layout::kTreasureTypeCount; ++item) {
                HWND type = childWithId(form, win::kFirstTypeId + item);
                const SIZE letter = extentOf(fontOf(control, dpi), win::widen(textOf(type)));
                fits.push_back({std::string("type:") + layout::treasureTypeLetter(item),
                                {scaled(13) + digit.cx / 2 + letter.cx, letter.cy},
                                clientSize(type),
                                textOf(type)});
            }
            break;
        }
        case layout::ControlKind::CloseButton: {
            // Picture and text side by side, a few pixels apart, inside a
            // two-pixel edge and a pixel's focus frame.
            const SIZE caption = extentOf(fontOf(control, dpi), text, 0, true);
            const long picture = scaled(layout::kButtonPictureSize);
            const long inside = 2 * scaled(3);
            fits.push_back({name,
                            {picture + scaled(3) + caption.cx + inside,
                             std::max(picture, caption.cy) + inside},
                            has,
                            {}});
            break;
        }
        case layout::ControlKind::RollButton: {
            const int padding = scaled(layout::kRollButtonPadding);
            const std::wstring caption = win::widen(control.caption);
            const SIZE wrapped = extentOf(fontOf(control, dpi), caption, has.cx - 2 * padding);
            const long picture = scaled(layout::kButtonPictureSize);
            const long gap = scaled(layout::kRollButtonPictureGap);
            fits.push_back(
                {name,
                 {std::max(wrapped.cx, picture) + 2 * padding, picture + gap + wrapped.cy},
                 has,
                 {}});
            break;
        }
        default:
            break;
        }
        for (std::size_t k = before; k < fits.size(); ++k)
            if (fits[k].name == name)
                fits[k].text = textOf(hwnd);
    }
    return fits;
}

// One line per caption: "fits" or "cut", its name, the room it needs and
// the room it has.
int captions(HWND form)
{
    std::printf("dpi %d\n", dpiOf(form));
    for (const Fit& fit : captionFits(form)) {
        const bool fits = fit.needs.cx <= fit.has.cx && fit.needs.cy <= fit.has.cy;
        std::printf("%s %s \"%s\": needs %ldx%ld, has %ldx%ld\n", fits ? "fits" : "cut",
                    fit.name.c_str(), fit.text.c_str(), fit.needs.cx, fit.needs.cy, fit.has.cx,
                    fit.has.cy);
    }
    return 0;
}

#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconGroup {
    WORD reserved, type, count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

// What a program carries in its resources: its icon's sizes, whether its
// manifest asks for the common controls 6 and per-monitor density and with
// which rights it starts, and its version. Read from the file, as Explorer does.
int resources(const std::wstring& path)
{
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        std::fprintf(stderr, "gildmere-probe: cannot open %s\n", win::narrow(path).c_str());
        return 1;
    }
    const auto load = [module](const wchar_t* type, const wchar_t* name) -> std::string_view {
        HRSRC found = FindResourceW(module, name, type);
        if (!found)
            return {};
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
        return {data, SizeofResource(module, found)};
    };
    const std::string_view group = load(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    std::printf("icon sizes");
    if (group.size() >= sizeof(IconGroup)) {
        const auto* icons = reinterpret_cast<const IconGroup*>(group.data());
        for (int i = 0; i < icons->count; ++i) {
            const int width = icons->entries[i].width ? icons->entries[i].width : 256;
            std::printf(" %d", width);
        }
    }
    std::printf("\n");
    const std::string_view manifest = load(RT_MANIFEST, MAKEINTRESOURCEW(1));
    std::printf("manifest common controls 6 %s\n",
                manifest.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0") !=
                        std::string_view::npos
                    ? "yes"
                    : "no");
    std::printf("manifest per-monitor v2 %s\n",
                manifest.find(">PerMonitorV2") != std::string_view::npos ? "yes" : "no");
    // The rights it asks to start with: asInvoker, highestAvailable or
    // requireAdministrator.
    constexpr std::string_view levelKey = "requestedExecutionLevel level=\"";
    std::string level = "none";
    if (const std::size_t from = manifest.find(levelKey); from != std::string_view::npos) {
        const std::size_t start = from + levelKey.size();
        level = std::string(manifest.substr(start, manifest.find('"', start) - start));
    }
    std::printf("manifest execution level %s\n", level.c_str());
    const std::string_view version = load(RT_VERSION, MAKEINTRESOURCEW(1));
    if (version.size() > 40) {
        // VS_FIXEDFILEINFO follows the key "VS_VERSION_INFO" at a 4-byte boundary.
        const std::size_t at = (6 + sizeof(L"VS_VERSION_INFO") + 3) & ~std::size_t{3};
        VS_FIXEDFILEINFO info{};
        std::memcpy(&info, version.data() + at, sizeof info);
        std::printf("version %lu.%lu.%lu\n",
                    static_cast<unsigned long>(HIWORD(info.dwFileVersionMS)),
                    static_cast<unsigned long>(LOWORD(info.dwFileVersionMS)),
                    static_cast<unsigned long>(HIWORD(info.dwFileVersionLS)));
    } else {
        std::printf("version none\n");
    }
    FreeLibrary(module);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY); // UTF-8 bytes and "\n" as they are
    // Text measured in the window's own pixels, not scaled for a program that
    // knows no densities.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gildmere-probe wait|frame|read|where|rect|checked|focus|"
                             "accessible|readers|listen|messagebox|captions|close [argument]\n");
        return 2;
    }
    const std::string command = win::narrow(argv[1]);
    const std::string argument = argc > 2 ? win::narrow(argv[2]) : std::string();
    if (command == "wait") {
        const int tenths = 10 * (argument.empty() ? 20 : std::atoi(argument.c_str()));
        for (int i = 0; i < tenths; ++i) {
            if (HWND form = findForm(); form && IsWindowVisible(form))
                return 0;
            Sleep(100);
        }
        std::fprintf(stderr, "gildmere-probe: no Gildmere window\n");
        return 1;
    }
    if (command == "resources")
        return resources(argc > 2 ? argv[2] : L"");
    HWND form = findForm();
    // Without the window, the box that a mistake on its command line shows.
    if (command == "messagebox")
        return messageBox(form);
    if (!form) {
        std::fprintf(stderr, "gildmere-probe: no Gildmere window\n");
        return 1;
    }
    if (command == "frame")
        return frame(form);
    if (command == "read")
        return read(form);
    if (command == "where" || command == "rect")
        return where(form, argument, command == "rect");
    if (command == "checked")
        return checked(form);
    if (command == "focus")
        return focus(form);
    if (command == "accessible")
        return accessible(form, argument);
    if (command == "readers")
        return readers(form);
    if (command == "listen")
        return listen(form, argument.empty() ? 60 : std::atoi(argument.c_str()));
    if (command == "captions")
        return captions(form);
    if (command == "close") {
        PostMessageW(form, WM_CLOSE, 0, 0);
        return 0;
    }
    std::fprintf(stderr, "gildmere-probe: unknown command %s\n", command.c_str());
    return 2;
}
