#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

struct IAccPropServices;

namespace gildmere::win {

// What the window tells a screen reader beyond what its controls say
// themselves, through the accessibility property service. Where the service
// is missing, the window goes without.
class ScreenReaderNames {
public:
    ScreenReaderNames() = default;
    ScreenReaderNames(const ScreenReaderNames&) = delete;
    ScreenReaderNames& operator=(const ScreenReaderNames&) = delete;
    ~ScreenReaderNames() { forget(); }

    // `controls` holds the window's control for each layout entry, in the
    // layout's order.
    void annotate(std::span<const HWND> controls);
    // What a field shows, as its value: its name is its caption.
    void setValue(HWND field, const std::wstring& value);
    // Takes back what annotate() set; before the controls are destroyed.
    void forget();

private:
    IAccPropServices* m_services = nullptr;
    std::vector<HWND> m_annotated;
};

} // namespace gildmere::win
