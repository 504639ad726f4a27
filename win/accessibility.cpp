#include "win/accessibility.h"

// The accessibility GUIDs are defined here, in the one file that uses them.
#include <initguid.h>
#include <oleacc.h>

#include <iterator>
#include <string>

#include "layout/accessibility.h"
#include "layout/window_layout.h"
#include "win/wide_text.h"

namespace gildmere::win {

namespace {

// Everything annotate() and setValue() may set, for forget() to take back.
const MSAAPROPID kProperties[] = {PROPID_ACC_NAME, PROPID_ACC_ROLE, PROPID_ACC_VALUE,
                                  PROPID_ACC_DESCRIPTION, PROPID_ACC_KEYBOARDSHORTCUT};

} // namespace

// The lists and fields have no label of their own for a screen reader to
// find, so they are named from the layout, as is the caption whose text
// runs two words together; the roll button, a window of this program's own
// class, says it is a button and which keys press it.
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
        if (!control.accessibleName.empty()) {
            const std::wstring name = widen(control.accessibleName);
            if (SUCCEEDED(m_services->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                     CHILDID_SELF, PROPID_ACC_NAME, name.c_str())))
                m_annotated.push_back(hwnd);
        } else if (control.kind == layout::ControlKind::RollButton) {
            VARIANT role{};
            role.vt = VT_I4;
            role.lVal = ROLE_SYSTEM_PUSHBUTTON;
            const std::wstring keys = widen(layout::kRollShortcut);
            const auto set = [&](MSAAPROPID property) {
                return SUCCEEDED(m_services->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                            CHILDID_SELF, property, keys.c_str()));
            };
            if (SUCCEEDED(m_services->SetHwndProp(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                  CHILDID_SELF, PROPID_ACC_ROLE, role)) &&
                set(PROPID_ACC_DESCRIPTION) && set(PROPID_ACC_KEYBOARDSHORTCUT))
                m_annotated.push_back(hwnd);
        }
    }
}

void ScreenReaderNames::setValue(HWND field, const std::wstring& value)
{
    if (m_services)
        m_services->SetHwndPropStr(field, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                   PROPID_ACC_VALUE, value.c_str());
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
