#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "ui/gildmere_application.h"
#include "ui/gildmere_form.h"
#include "ui/window_frame.h"
#include "ui/window_system.h"

int main(int argc, char** argv)
{
    // Help, version and mistakes are answered before Qt looks for a display.
    const gildmere::CommandLineAnswer answer = gildmere::answerCommandLine(argc, argv);
    if (!answer.openWindow)
        return gildmere::finishWithoutWindow(answer);
    std::optional<std::uint32_t> seed;
    try {
        seed = gildmere::layout::startingSeed(answer.seed);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gildmere: %s\n", error.what());
        return 1;
    }
    if (!gildmere::displayConfigured(argc, argv)) {
        std::fputs("gildmere: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "to run without one, start it as: xvfb-run -a gildmere\n",
                   stderr);
        return 1;
    }
    gildmere::guardPlatformStart(argc, argv);
    gildmere::GildmereApplication app(argc, argv);
    gildmere::TGildmereForm form(seed);
    const std::unique_ptr<gildmere::DrawnFrame> frame = gildmere::drawnFrameFor(form);
    if (frame)
        frame->show();
    else
        form.show();
    // A platform with no screen fails only when the first window is made.
    gildmere::endPlatformStartGuard();
    return app.exec();
}
