#include "win/accessibility.h"

// The accessibility GUIDs are defined here, in the one file that uses them.
#include <initguid.h>
#include <oleacc.h>

#include <string>

#include "layout/window_layout.h"
#include "win/wide_text.h"

namespace gildmere::win {

// The lists have no label of their own for a screen reader to find, so
// they are named from the layout; the roll button, a window of this
// program's own class, says it is a button.
void ScreenReaderNames::annotate(std::span<const HWND> controls)
{
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&m_services)))) {
        m_services = nullptr;
        return;
    }
    const auto all = layout::controls();
    for (std::size_t i = 0; i < all.size() && i < controls.size(); ++i) {
        const layout::Control& control = all[i];
        HWND hwnd = controls[i];
        if (control.kind == layout::ControlKind::List && !control.accessibleName.empty()) {
            const std::wstring name = widen(control.accessibleName);
            if (SUCCEEDED(m_services->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                     CHILDID_SELF, PROPID_ACC_NAME, name.c_str())))
                m_annotated.push_back(hwnd);
        } else if (control.kind == layout::ControlKind::RollButton) {
            VARIANT role{};
            role.vt = VT_I4;
            role.lVal = ROLE_SYSTEM_PUSHBUTTON;
            if (SUCCEEDED(m_services->SetHwndProp(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                  CHILDID_SELF, PROPID_ACC_ROLE, role)))
                m_annotated.push_back(hwnd);
        }
    }
}

void ScreenReaderNames::forget()
{
    if (!m_services)
        return;
    const MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_ROLE};
    for (HWND hwnd : m_annotated)
        m_services->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties,
                                   2);
    m_annotated.clear();
    m_services->Release();
    m_services = nullptr;
}

} // namespace gildmere::win
