#include "win/dpi.h"

namespace gildmere::win {
namespace {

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

} // namespace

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

void frameAround(RECT& area, DWORD style, DWORD exStyle, UINT dpi)
{
    if (dpiCalls().adjustWindowRectExForDpi)
        dpiCalls().adjustWindowRectExForDpi(&area, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&area, style, FALSE, exStyle);
}

RECT scaledWithin(const layout::Rect& bounds, const layout::Rect& parent, UINT dpi)
{
    const int left = scaled(bounds.left, dpi) - scaled(parent.left, dpi);
    const int top = scaled(bounds.top, dpi) - scaled(parent.top, dpi);
    const int right = scaled(bounds.left + bounds.width, dpi) - scaled(parent.left, dpi);
    const int bottom = scaled(bounds.top + bounds.height, dpi) - scaled(parent.top, dpi);
    return {left, top, right, bottom};
}

} // namespace gildmere::win
