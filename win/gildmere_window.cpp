#include "win/gildmere_window.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "layout/window_layout.h"
#include "win/form.h"
#include "win/wide_text.h"

namespace gildmere::win {

std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

void ShowStartError(const std::string& message)
{
    MessageBoxW(nullptr, widen(message).c_str(), widen(layout::kWindowTitle).c_str(),
                MB_OK | MB_ICONSTOP);
}

int RunGildmereWindow(HINSTANCE instance, const TreasureTypeRows& table,
                      std::optional<std::uint32_t> seed)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    int status = 1;
    {
        Form form(instance, table, seed);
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
