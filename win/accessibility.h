#pragma once

#include <windows.h>

#include <oaidl.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct IAccPropServices;

namespace gildmere::win {

// What the window tells a screen reader beyond what its controls say
// themselves, through the accessibility property service. Where the service
// is missing, or refuses a property, the window goes without it, and says
// so in its debug output ("Gildmere: refused GoldLabel name: 0x80004001").
class ScreenReaderNames {
public:
    ScreenReaderNames() = default;
    ScreenReaderNames(const ScreenReaderNames&) = delete;
    ScreenReaderNames& operator=(const ScreenReaderNames&) = delete;
    ~ScreenReaderNames() { forget(); }

    // `controls` holds the window's control for each layout entry, in the
    // layout's order; `announcer` is the control announce() speaks through.
    void annotate(std::span<const HWND> controls, HWND announcer);
    // What a field shows, as its value: its name is its caption.
    void setValue(HWND field, const std::wstring& value);
    // Has a screen reader say `text` where the focus is, without moving it.
    void announce(const std::wstring& text);
    // Takes back what annotate() set; before the controls are destroyed.
    void forget();

private:
    bool set(HWND hwnd, const GUID& property, const VARIANT& value, std::string_view what);
    bool set(HWND hwnd, const GUID& property, const std::wstring& value, std::string_view what);

    IAccPropServices* m_services = nullptr;
    std::vector<HWND> m_annotated;
    HWND m_announcer = nullptr;
    bool m_liveRegion = false;
};

} // namespace gildmere::win
