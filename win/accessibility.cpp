#include "win/accessibility.h"

// The accessibility GUIDs are defined here, in the one file that uses them.
#include <initguid.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "layout/accessibility.h"
#include "layout/window_layout.h"
#include "win/wide_text.h"

namespace gildmere::win {

namespace {

// UI Automation's live setting, not in mingw-w64's headers.
constexpr GUID kLiveSetting = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr long kPolite = 1;

// Everything annotate() and setValue() may set, for forget() to take back.
const MSAAPROPID kProperties[] = {PROPID_ACC_NAME,
                                  PROPID_ACC_ROLE,
                                  PROPID_ACC_VALUE,
                                  PROPID_ACC_DESCRIPTION,
                                  PROPID_ACC_KEYBOARDSHORTCUT,
                                  kLiveSetting};

// UiaRaiseNotificationEvent came with Windows 10 1709: looked up when first
// needed, so that the program needs no DLL beyond the oldest Windows' own
// and still starts where the call is missing.
class Notifier {
public:
    static const Notifier& get()
    {
        static const Notifier notifier;
        return notifier;
    }

    void raise(HWND control, const std::wstring& text) const
    {
        if (!m_raise || !m_hostProvider)
            return;
        IRawElementProviderSimple* provider = nullptr;
        if (FAILED(m_hostProvider(control, &provider)) || !provider)
            return;
        BSTR display = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        BSTR activity = SysAllocString(L"Gildmere.Roll");
        // A new roll makes the one before stale: only the latest is said.
        constexpr int kActionCompleted = 2;
        constexpr int kMostRecent = 3;
        m_raise(provider, kActionCompleted, kMostRecent, display, activity);
        SysFreeString(activity);
        SysFreeString(display);
        provider->Release();
    }

private:
    using Raise = HRESULT(WINAPI*)(IRawElementProviderSimple*, int, int, BSTR, BSTR);
    using HostProvider = HRESULT(WINAPI*)(HWND, IRawElementProviderSimple**);

    Notifier()
    {
        HMODULE core =
            LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!core)
            return;
        m_raise = reinterpret_cast<Raise>(
            reinterpret_cast<void*>(GetProcAddress(core, "UiaRaiseNotificationEvent")));
        m_hostProvider = reinterpret_cast<HostProvider>(
            reinterpret_cast<void*>(GetProcAddress(core, "UiaHostProviderFromHwnd")));
    }

    Raise m_raise = nullptr;
    HostProvider m_hostProvider = nullptr;
};

// Written where a debugger or DebugView reads a program's log, so that a
// window that tells a screen reader less than it should shows why.
void refuse(std::string_view what, HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
    OutputDebugStringW(
        widen("Gildmere: refused " + std::string(what) + ": " + code + "\n").c_str());
}

} // namespace

// The lists and fields have no label of their own for a screen reader to
// find, so they are named from the layout, as is the caption whose text
// runs two words together; the roll button, a window of this program's own
// class, says it is a button and which keys press it. Each property stands
// alone: one refused leaves the others.
void ScreenReaderNames::annotate(std::span<const HWND> controls, HWND announcer)
{
    m_announcer = announcer;
    const HRESULT made =
        CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                         reinterpret_cast<void**>(&m_services));
    if (FAILED(made)) {
        m_services = nullptr;
        refuse("the property service", made);
        return;
    }
    const auto all = layout::controls();
    for (std::size_t i = 0; i < all.size() && i < controls.size(); ++i) {
        const layout::Control& control = all[i];
        HWND hwnd = controls[i];
        const std::string name(control.name);
        bool any = false;
        if (!control.accessibleName.empty()) {
            any = set(hwnd, PROPID_ACC_NAME, widen(control.accessibleName), name + " name");
        } else if (control.kind == layout::ControlKind::RollButton) {
            VARIANT role{};
            role.vt = VT_I4;
            role.lVal = ROLE_SYSTEM_PUSHBUTTON;
            const std::wstring keys = widen(layout::kRollShortcut);
            any |= set(hwnd, PROPID_ACC_ROLE, role, name + " role");
            any |= set(hwnd, PROPID_ACC_DESCRIPTION, keys, name + " description");
            any |= set(hwnd, PROPID_ACC_KEYBOARDSHORTCUT, keys, name + " keys");
        }
        if (any)
            m_annotated.push_back(hwnd);
    }
    if (m_announcer) {
        VARIANT polite{};
        polite.vt = VT_I4;
        polite.lVal = kPolite;
        m_liveRegion = set(m_announcer, kLiveSetting, polite, "the announcer's live setting");
        if (m_liveRegion)
            m_annotated.push_back(m_announcer);
    }
}

bool ScreenReaderNames::set(HWND hwnd, const GUID& property, const VARIANT& value,
                            std::string_view what)
{
    const HRESULT result = m_services->SetHwndProp(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                   CHILDID_SELF, property, value);
    if (FAILED(result))
        refuse(what, result);
    return SUCCEEDED(result);
}

bool ScreenReaderNames::set(HWND hwnd, const GUID& property, const std::wstring& value,
                            std::string_view what)
{
    const HRESULT result = m_services->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                      CHILDID_SELF, property, value.c_str());
    if (FAILED(result))
        refuse(what, result);
    return SUCCEEDED(result);
}

void ScreenReaderNames::setValue(HWND field, const std::wstring& value)
{
    if (m_services)
        m_services->SetHwndPropStr(field, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                   PROPID_ACC_VALUE, value.c_str());
}

// The announcer's text is its name. A live region's change is what Windows
// 8 and later carry to UI Automation and what MSAA clients hear; the
// notification stands in where the live setting was refused, since a
// reader that takes both would say the hoard twice.
void ScreenReaderNames::announce(const std::wstring& text)
{
    if (!m_announcer)
        return;
    SetWindowTextW(m_announcer, text.c_str());
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_announcer, OBJID_CLIENT, CHILDID_SELF);
    if (!m_liveRegion)
        Notifier::get().raise(m_announcer, text);
}

void ScreenReaderNames::forget()
{
    if (!m_services)
        return;
    for (HWND hwnd : m_annotated)
        m_services->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                   kProperties, static_cast<int>(std::size(kProperties)));
    m_annotated.clear();
    m_services->Release();
    m_services = nullptr;
}

} // namespace gildmere::win
