#include "win/gildmere_window.h"

#include <commctrl.h>
#include <objbase.h>

#include "win/form.h"

namespace gildmere::win {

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
