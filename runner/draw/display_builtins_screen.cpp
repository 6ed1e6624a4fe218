// screen_save and screen_save_part: a rectangle of the frame read back and written as a PNG file in
// the save area, opaque.
#include <algorithm>
#include <cstdint>

#include "runner/core/builtin_args.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/display_builtins.h"
#include "runner/draw/surface.h"
#include "runner/gfx/image/png_writer.h"
#include "runner/gfx/texture_readback.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"

namespace {

constexpr uint32_t kRgba8 = 6;

// An empty rectangle, or one whose pixel block would not fit an int, is refused before allocating.
bool Saveable(int64_t width, int64_t height) { return width > 0 && height > 0 && width * height <= INT32_MAX / 4; }

void Save(const char* caller, const char* name, int x, int y, int width, int height) {
    if (!Saveable(width, height)) return;
    uint32_t format = kRgba8;
    uint8_t* pixels = GR_D3D_ReadFrameRect(x, y, width, height, &format);
    if (!pixels) return;
    if (format == kRgba8) {
        for (size_t i = 3, n = size_t(width) * size_t(height) * 4; i < n; i += 4) pixels[i] = 0xFF;
        write_png_file(name, pixels, width, height);
    } else {
        Error_Raise("%s() trying to save screen from surface with unsupported format %s", caller,
                    GR_Surface_FormatName(int32_t(format)));
    }
    VH_FREE(pixels);
}

}  // namespace

BUILTIN_HANDLER(F_ScreenSave) {
    int left = 0, top = 0, right = 0, bottom = 0;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    Save("screen_save", Arg_GetString(args, argc, 0), left, top, right - left, bottom - top);
}

// A negative corner shrinks the rectangle by as much and starts it at 0; the size is cut to the
// client area. 64-bit arithmetic keeps extreme arguments from wrapping.
BUILTIN_HANDLER(F_ScreenSavePart) {
    const char* name = Arg_GetString(args, argc, 0);
    int64_t x = Arg_GetInt32(args, argc, 1), y = Arg_GetInt32(args, argc, 2);
    int64_t width = Arg_GetInt32(args, argc, 3), height = Arg_GetInt32(args, argc, 4);
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    width = std::min<int64_t>(width, Window_ClientWidth() - x);
    height = std::min<int64_t>(height, Window_ClientHeight() - y);
    if (!Saveable(width, height)) return;
    Save("screen_save_part", name, int(x), int(y), int(width), int(height));
}
