// The surface_* built-ins: creating, sizing and freeing surfaces, their targets, reading pixels
// back, saving them as PNG files and copying between them.
#include "runner/core/debug/event_messages.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/memory_manager.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/app_surface_direct.h"
#include "runner/draw/draw_handlers.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/image/png_writer.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/surface_pixel_value.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/view_variables.h"

namespace {

// A surface reference or a plain id.
int32_t SurfaceArg(const RValue* args, int argc, int i) {
    // allowInvalid lets ids without a surface through, which surface_exists needs so that it can
    // answer false. The callers look the id up themselves and decide whether a missing surface is
    // an error.
    return Arg_GetRefValidated(args, argc, i, kRefTypeSurface, nullptr, {.allowInvalid = true});
}

void SurfaceResult(RValue* result, int32_t id) { BuiltinVar_OutRef(result, kRefTypeSurface, id); }

// A bool keeps its value in the real field, so the payload is written as 1.0 or 0.0 and only the
// kind tells it from a number.
void BoolResult(RValue* result, bool value) {
    result->real = value ? 1.0 : 0.0;
    result->kind = KIND_BOOL;
}

// The surface of argument i, else the missing-surface error and null.
const CSurface* ExistingArg(const RValue* args, int argc, int i) {
    // Callers still test for null after the error, so they do not depend on Error_Raise leaving
    // the handler.
    const CSurface* s = GR_Surface_Get(SurfaceArg(args, argc, i));
    if (!s) Error_Raise("Trying to use non-existing surface.");
    return s;
}

// Four integer arguments from first on: x, y, width, height.
void RectArgs(const RValue* args, int argc, int first, int rect[4]) {
    // The values are taken unchecked. surface_save_part reads arguments 2..5 and surface_copy_part
    // 4..7; negative or oversized rectangles are left to the calls that use them.
    for (int i = 0; i < 4; ++i) rect[i] = Arg_GetInt32(args, argc, first + i);
}

// surface_copy and surface_copy_part: the destination is bound as the target with blending (12) and
// the depth test (1) off, so the pixels land unchanged.
void Copy(const RValue* args, int argc, bool part) {
    // Arguments: destination 0, position 1 and 2, source 3, then for the part form the source
    // rectangle in 4..7. Both surfaces are checked before any state is touched, so these returns
    // have nothing to undo.
    const CSurface* destination = ExistingArg(args, argc, 0);
    if (!destination) return;
    const CSurface* source = ExistingArg(args, argc, 3);
    if (!source) return;
    const int x = Arg_GetInt32(args, argc, 1), y = Arg_GetInt32(args, argc, 2);
    int rect[4] = {0, 0, source->width, source->height};
    if (part) RectArgs(args, argc, 4, rect);
    // Stage 0 pushes a stack entry even when the destination is already the target, so the reset
    // at the end has a matching entry in either case. The -1 selects the destination's own depth
    // buffer.
    if (!GR_Surface_SetTargetExt(0, destination->id, -1)) return;
    GR_RenderStates().PushState();
    GR_RenderStates().SetRenderState(12, 0);
    GR_RenderStates().SetRenderState(1, 0);
    GR_D3D_CopySurfaceRect(GR_Texture_GetResident(destination->texture), x, y, GR_Texture_GetResident(source->texture), rect[0], rect[1],
                           rect[2], rect[3]);
    // Undone in reverse order: the render states first, then the target, whose reset also brings
    // back the viewport and camera that the set had moved.
    GR_RenderStates().PopState(true);
    GR_Surface_ResetTarget();
}

// The pixel at (x, y) converted by the surface's format; false after an error.
bool Pixel(RValue* result, const RValue* args, int argc) {
    const CSurface* s = ExistingArg(args, argc, 0);
    if (!s) return false;
    const int32_t format = GR_Surface_GetFormat(s->id);
    // Zero is the answer when the texture is not available or the read gives nothing. That case
    // returns true, because no error was raised.
    RValue_AssignReal(result, 0);
    GRTexture* texture = GR_Texture_GetResident(s->texture);
    uint8_t* pixel =
        texture ? GR_D3D_ReadTextureRect(texture, Arg_GetInt32(args, argc, 1), Arg_GetInt32(args, argc, 2), 1, 1)
                : nullptr;
    if (!pixel) return true;
    const int converted = Surface_PixelToValue(result, pixel, uint32_t(format));
    // The one-pixel block belongs to this function. It is freed before the result is tested, so
    // the error path does not leak it.
    VH_FREE(pixel);
    if (converted < 0) {
        Error_Raise("F_SurfaceGetPixelExt trying to get pixel from surface with unsupported format %s",
                    GR_Surface_FormatName(format));
        return false;
    }
    return true;
}

// surface_save and surface_save_part: only 8-bit RGBA surfaces are written, as PNG.
void Save(const RValue* args, int argc, bool part) {
    const CSurface* s = ExistingArg(args, argc, 0);
    if (!s) return;
    const int32_t format = GR_Surface_GetFormat(s->id);
    // GR_Surface_ReadPart refuses other formats as well, but only with a null. Testing here first
    // gives the game an error that names the format.
    if (format != 6) {
        Error_Raise(part ? "F_SurfaceSavePart: surface format is %s but must be %s"
                         : "F_SurfaceSave: surface format is %s but must be %s",
                    GR_Surface_FormatName(format), "surface_rgba8unorm");
        return;
    }
    const char* name = Arg_GetString(args, argc, 1);
    int rect[4] = {0, 0, s->width, s->height};
    if (part) RectArgs(args, argc, 2, rect);
    const int width = rect[2], height = rect[3];
    // A size that is not positive, or whose pixels cannot be addressed, is refused before allocating.
    uint8_t* pixels = GR_Surface_ReadPart(s->id, rect[0], rect[1], width, height);
    // This is no error for the game: a width of 0, for example, leaves only this debug line and no
    // file.
    if (!pixels) {
        Console_PrintfDebug("%s: nothing to save from a %d x %d rectangle\n", part ? "surface_save_part" : "surface_save",
                            width, height);
        return;
    }
    // The image has the size asked for, even where the rectangle leaves the surface. Saving 20
    // pixels from x = 90 of a 100 pixel wide surface gives 10 columns of picture and 10 columns of
    // zeros.
    write_png_file(name, pixels, width, height);
    VH_FREE(pixels);
}

}  // namespace

BUILTIN_HANDLER(F_SurfaceCreate) {
    const int32_t width = Arg_GetInt32(args, argc, 0), height = Arg_GetInt32(args, argc, 1);
    if (width <= 0 || height <= 0) {
        Error_Raise("Can't create a surface with either a width or height with a value less than or equal to zero");
        return;
    }
    // The default 6 is also the one format that the save functions and GR_Surface_ReadPart accept.
    const int32_t format = argc > 2 ? Arg_GetInt32(args, argc, 2) : 6;
    if (!GR_Surface_IsValidFormat(format)) {
        Error_Raise("Surface can't be created with format %d\n", format);
        return;
    }
    // A known surface format may still be missing on the device, so this is a second test with its
    // own message.
    if (!GR_Texture_IsFormatSupported(format)) {
        Error_Raise("Platform doesn't support surface created with format %d\n", format);
        return;
    }
    // The id of -1 asks for a new record. If the textures cannot be made, -1 comes back and is
    // handed out as the reference's index.
    const int32_t id = GR_Surface_Create(width, height, -1, format);
    SurfaceResult(result, id);
    Console_PrintfDebug("Create %ix%i surface (id %i)\n", width, height, id);
    Debug_AddEventMessage(kEventMessageSurface, "Create %ix%i surface (id %i)", width, height, id);
}

BUILTIN_HANDLER(F_SurfaceCreateExt) {
    // The result is set before the error is raised, so it holds -1 whatever the error does.
    RValue_AssignReal(result, -1);
    Error_Raise("surface_create_ext() not supported");
}

BUILTIN_HANDLER(F_SurfaceFormatIsSupported) {
    const int32_t format = Arg_GetInt32(args, argc, 0);
    // The same two tests that surface_create makes. The device is not asked about a number that is
    // no surface format.
    RValue_AssignReal(result, GR_Surface_IsValidFormat(format) && GR_Texture_IsFormatSupported(format) ? 1 : 0);
}

BUILTIN_HANDLER(F_SurfaceGetFormat) { RValue_AssignReal(result, GR_Surface_GetFormat(SurfaceArg(args, argc, 0))); }

BUILTIN_HANDLER(F_SurfaceResize) {
    const int32_t id = SurfaceArg(args, argc, 0);
    const int32_t width = Arg_GetInt32(args, argc, 1), height = Arg_GetInt32(args, argc, 2);
    // Each side may be 1 to 8192 inclusive, so 8192 passes and 8193 is refused. The size is tested
    // before the id, so a bad size is reported even for a missing surface.
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        Error_Raise("Invalid surface dimensions");
        return;
    }
    // The application surface is resized by the frame at its next start, never while it may be bound.
    if (id == AppSurface_Id()) {
        // The 1 returned here means that the request was taken, not that the surface already has
        // the new size.
        AppSurface_RequestResize(width, height);
        RValue_AssignReal(result, 1);
        return;
    }
    if (!GR_Surface_Exists(id)) {
        Error_Raise("Surface does not exist");
        return;
    }
    // A surface that is a current or saved target is refused here without an error, and the result
    // is left as it came in.
    if (!GR_Surface_Resize(id, width, height)) return;
    RValue_AssignReal(result, 1);
    Console_PrintfDebug("Resize surface to %ix%i (id %i)\n", width, height, id);
    Debug_AddEventMessage(kEventMessageSurface, "Resize surface to %ix%i (id %i)", width, height, id);
}

BUILTIN_HANDLER(F_SurfaceFree) {
    const int32_t id = SurfaceArg(args, argc, 0);
    // Negative ids must leave before the target test. The window's own target is stored as -1, so
    // GR_Surface_IsTarget(-1) would match it and raise the error below.
    if (id < 0) return;
    // Saved targets count too. After setting A and then B, A is no longer current but sits in B's
    // stack entry, and the reset of B has to bind it again.
    if (GR_Surface_IsTarget(id)) {
        Error_Raise("Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface stack.");
        return;
    }
    // Without force the application surface is kept, and no error tells the game so.
    GR_Surface_Free(id, false);
    Console_PrintfDebug("Free surface (id %i)\n", id);
    Debug_AddEventMessage(kEventMessageSurface, "Free surface (id %i)", id);
}

BUILTIN_HANDLER(F_SurfaceExists) { BoolResult(result, GR_Surface_Exists(SurfaceArg(args, argc, 0))); }
BUILTIN_HANDLER(F_SurfaceGetWidth) { RValue_AssignReal(result, GR_Surface_GetWidth(SurfaceArg(args, argc, 0))); }
BUILTIN_HANDLER(F_SurfaceGetHeight) { RValue_AssignReal(result, GR_Surface_GetHeight(SurfaceArg(args, argc, 0))); }

// Texture ids go out as int64, the kind texture values take in game code.
BUILTIN_HANDLER(F_SurfaceGetTexture) {
    result->i64 = GR_Surface_GetTexture(SurfaceArg(args, argc, 0));
    result->kind = KIND_INT64;
}
BUILTIN_HANDLER(F_SurfaceGetTextureDepth) {
    result->i64 = GR_Surface_GetDepthTexture(SurfaceArg(args, argc, 0));
    result->kind = KIND_INT64;
}

// A target read back that is the application surface hands its id to game code.
static int32_t HandedOut(int32_t surface) {
    // With no application surface the id is kNoAppSurface rather than -1, so reading back the
    // window's target does not count as handing it out.
    if (surface == AppSurface_Id()) AppSurfaceDirect_NoteHandedOut();
    return surface;
}

BUILTIN_HANDLER(F_SurfaceGetTarget) { RValue_AssignReal(result, HandedOut(GR_Surface_GetTarget())); }
BUILTIN_HANDLER(F_SurfaceGetTargetDepth) { RValue_AssignReal(result, HandedOut(GR_Surface_GetDepthTarget())); }
BUILTIN_HANDLER(F_SurfaceGetTargetExt) {
    RValue_AssignReal(result, HandedOut(GR_Surface_GetTargetExt(Arg_GetInt32(args, argc, 0))));
}

BUILTIN_HANDLER(F_SurfaceSetTarget) {
    const int32_t surface = SurfaceArg(args, argc, 0);
    // With one argument the surface supplies its own depth buffer: surface 5 alone becomes target
    // 5 with depth 5. An explicit -1 ends the same way on stage 0.
    const int32_t depth = argc > 1 ? SurfaceArg(args, argc, 1) : surface;
    BoolResult(result, GR_Surface_SetTargetExt(0, surface, depth));
}

BUILTIN_HANDLER(F_SurfaceSetTargetExt) {
    // Stages 1..3 ignore the depth and push no entry, so they have no reset of their own. A reset
    // of stage 0 puts all four stages back as they were at its set.
    BoolResult(result, GR_Surface_SetTargetExt(Arg_GetInt32(args, argc, 0), SurfaceArg(args, argc, 1), -1));
}

BUILTIN_HANDLER(F_SurfaceResetTarget) { RValue_AssignReal(result, GR_Surface_ResetTarget() ? 1 : 0); }

// The built-in speaks of disabling while the stored flag means enabled, so the value is inverted
// here and again when it is read.
BUILTIN_HANDLER(F_SurfaceDepthDisable) { GR_Surface_SetDepthBufferEnabled(!Arg_GetBool(args, argc, 0)); }
BUILTIN_HANDLER(F_SurfaceGetDepthDisable) { BoolResult(result, !GR_Surface_DepthBufferEnabled()); }

BUILTIN_HANDLER(F_SurfaceHasDepth) {
    const int32_t id = SurfaceArg(args, argc, 0);
    if (!GR_Surface_Exists(id)) {
        BoolResult(result, false);
        Error_Raise("surface_has_depth() - surface does not exist!");
        return;
    }
    BoolResult(result, GR_Surface_HasDepth(id));
}

BUILTIN_HANDLER(F_SurfaceGetpixelExt) { Pixel(result, args, argc); }

BUILTIN_HANDLER(F_SurfaceGetpixel) {
    if (!Pixel(result, args, argc)) return;
    if (RValue_Kind(result) == KIND_NUMBER) {
        // Only the low 24 bits stay: 4278190335 (0xFF0000FF) becomes 255. The 0 of an unreadable
        // pixel stays 0.
        result->real = double(uint32_t(result->real) & 0xFFFFFFu);
    } else if (RValue_Kind(result) == KIND_ARRAY && result->arr && result->arr->length > 3) {
        // The float formats' channels are numbers: red, green and blue stay.
        double rgb[3];
        // The channels are copied out first because the array they come from is held by the result
        // that is about to be replaced.
        for (int i = 0; i < 3; ++i) rgb[i] = RValue_ToReal(&result->arr->elements[i]);
        RValue_MakeRealArray(result, rgb, 3);
    }
}

BUILTIN_HANDLER(F_SurfaceSave) { Save(args, argc, false); }
BUILTIN_HANDLER(F_SurfaceSavePart) { Save(args, argc, true); }
BUILTIN_HANDLER(F_SurfaceCopy) { Copy(args, argc, false); }
BUILTIN_HANDLER(F_SurfaceCopyPart) { Copy(args, argc, true); }
