/*
 * Handles the clipboard and native-handle built-ins itself and registers the rows of three
 * neighbouring modules along with its own. The clipboard handlers pass text between SDL and the
 * script value, while the handle ones wrap a raw pointer through ResultPointer.
 * PlatformFunctions_Register also hands the input recorder its compression functions.
 */
#include "runner/sys/platform_builtins.h"

#include <SDL2/SDL.h>

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/gfx/d3d_display.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/input/input_recorder.h"
#include "runner/input/virtual_key_builtins.h"
#include "runner/shell/window.h"
#include "runner/sys/builtin_results.h"
#include "runner/sys/video_builtins.h"

namespace {
#define PLATFORM_HANDLER(name) \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

void ResultPointer(RValue* result, void* p) {
    // The old value must be released before ptr overwrites it, or whatever it held would be lost.
    RValue_Release(result);
    result->ptr = p;
    result->flags = 0;
    result->kind = KIND_PTR;
}

PLATFORM_HANDLER(F_ClipboardGetText) {
    char* text = SDL_GetClipboardText();  // "" (never null in practice) when there is none
    RValue_AssignString(result, text ? text : "");
    // SDL allocated the text for the caller, so it goes back through SDL_free, not VH_FREE, after
    // the result is set.
    SDL_free(text);
}
PLATFORM_HANDLER(F_ClipboardHasText) { SysResult_Bool(result, SDL_HasClipboardText() == SDL_TRUE); }
PLATFORM_HANDLER(F_ClipboardSetText) { SDL_SetClipboardText(Arg_GetString(args, argc, 0)); }
PLATFORM_HANDLER(F_WindowHandle) { ResultPointer(result, Window_Handle()); }
PLATFORM_HANDLER(F_WindowDevice) { ResultPointer(result, GR_D3D_Device()); }
}  // namespace

constexpr BuiltinFunctionEntry kPlatformBuiltins[] = {
    {"clipboard_get_text", F_ClipboardGetText, 0},
    {"clipboard_has_text", F_ClipboardHasText, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1},
    {"window_handle", F_WindowHandle, 0},
    {"window_device", F_WindowDevice, 0},
};

void PlatformFunctions_Register() {
    Builtin_RegisterRows(kPlatformBuiltins);
    VirtualKey_RegisterBuiltins();
    InputRecorder_RegisterBuiltins();
    // The lambdas capture nothing and only forward to the buffer's own Compress and Decompress.
    InputRecorder_InstallZlib({[](IBuffer& b, int offset, int size, int* out) { return b.Compress(offset, size, out); },
                               [](IBuffer& b, int* out) { return b.Decompress(out); }});
    VideoBuiltins_Register();
}
