#include "win/pictures.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "layout/window_pictures.h"

namespace gildmere::win {
namespace {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // alpha 0 or 255, rows top down
};

// The XPM subset the picture maker writes: one character per pixel, colours
// as "#rrggbb" or "None".
Pixels decode(const char* const* rows)
{
    Pixels pixels;
    int colours = 0;
    int perPixel = 0;
    if (std::sscanf(rows[0], "%d %d %d %d", &pixels.width, &pixels.height, &colours, &perPixel) !=
            4 ||
        perPixel != 1)
        return {};
    std::map<char, std::uint32_t> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string_view line = rows[i];
        const std::size_t hash = line.find('#');
        palette[line[0]] =
            hash == std::string_view::npos
                ? 0u
                : 0xff000000u |
                      static_cast<std::uint32_t>(std::strtoul(line.data() + hash + 1, nullptr, 16));
    }
    pixels.argb.reserve(static_cast<std::size_t>(pixels.width * pixels.height));
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.argb.push_back(palette[rows[1 + colours + y][x]]);
    return pixels;
}

} // namespace

HICON makePictureIcon(layout::Picture picture, int size)
{
    const char* const* rows = layout::pictureXpm(picture);
    if (!rows || size <= 0)
        return nullptr;
    const Pixels pixels = decode(rows);
    if (pixels.argb.empty())
        return nullptr;

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = size;
    header.bV5Height = -size; // top down
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00ff0000;
    header.bV5GreenMask = 0x0000ff00;
    header.bV5BlueMask = 0x000000ff;
    header.bV5AlphaMask = 0xff000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour)
        return nullptr;
    auto* out = static_cast<std::uint32_t*>(bits);
    // Nearest neighbour: each output pixel takes the picture pixel under its centre.
    for (int y = 0; y < size; ++y) {
        const int sy = (2 * y + 1) * pixels.height / (2 * size);
        for (int x = 0; x < size; ++x) {
            const int sx = (2 * x + 1) * pixels.width / (2 * size);
            out[y * size + x] = pixels.argb[static_cast<std::size_t>(sy * pixels.width + sx)];
        }
    }
    // With an alpha channel the mask is not read, but an icon must have one.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>((size + 15) / 16 * 2 * size));
    HBITMAP mask = CreateBitmap(size, size, 1, 1, clear.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

} // namespace gildmere::win
