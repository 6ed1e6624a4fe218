/*
 * Lets the script drive the video player and draw its picture. Most handlers forward a single call
 * to the player; the real work is in video_draw, which copies the current frame into
 * g_draw.pixels, uploads it to the texture of a surface it creates and returns that surface's id
 * with the status. The surface is kept from call to call until the size changes, the player closes
 * or the game ends. Two static initialisers hook the player's update into the main loop and the
 * reset of g_draw into the game's end.
 */
#include "runner/sys/video_builtins.h"

#include <cstring>
#include <string>
#include <vector>

#include "runner/audio/video/video_player.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/save_area.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/draw/surface.h"
#include "runner/gfx/texture_readback.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/game_end_cleanups.h"
#include "runner/shell/main_loop.h"

namespace {
#define VIDEO_HANDLER(name) \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

constexpr size_t kMaxPath = 1024;

// What video_draw keeps between frames: the surface it hands out and the frame's pixels.
struct DrawTarget {
    int32_t surface = -1;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
DrawTarget g_draw;

void Real(RValue* result, double value) {
    RValue_Release(result);
    result->real = value;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

void FreeDrawTarget() {
    // The surface may already have been freed elsewhere, so its id is checked before it is given
    // back.
    if (g_draw.surface >= 0 && GR_Surface_Exists(g_draw.surface)) GR_Surface_Free(g_draw.surface, true);
    g_draw = DrawTarget{};
}

// A name that is a file in the save area or beside the game becomes its path; anything else (a URL)
// goes on as it is.
std::string Resolve(const char* name) {
    std::string path;
    // The save area is tried first, so a saved file hides one of the same name beside the game.
    if (LoadSave_SaveFileExists(name)) path = SaveArea_SavePath(name);
    else if (File_ExistsForRead(name)) path = SaveArea_ReadPath(name);
    else return name;
    // Only the path of a found file is cut to kMaxPath bytes; a URL has already been returned
    // whole.
    if (path.size() > kMaxPath) path.resize(kMaxPath);
    return path;
}

// The resolved string is a temporary that lasts until Video_Open returns.
VIDEO_HANDLER(F_VideoOpen) { Video_Open(Resolve(Arg_GetString(args, argc, 0)).c_str()); }
VIDEO_HANDLER(F_VideoClose) { Video_Close(); }

VIDEO_HANDLER(F_VideoDraw) {
    const double status = Video_GetStatus();
    // With status 3 nothing is touched, and the previous surface id, or -1, is returned again.
    if (status != 3) {
        if (Video_IsClosed() == -1) {
            FreeDrawTarget();
        } else {
            const int w = int(Video_GetWidth()), h = int(Video_GetHeight());
            // Reallocates on a new size or when the surface has vanished; a 640 by 360 video needs
            // 640 * 360 * 4 = 921,600 bytes of pixels.
            if (w != g_draw.width || h != g_draw.height || !GR_Surface_Exists(g_draw.surface)) {
                FreeDrawTarget();
                g_draw.surface = GR_Surface_Create(w, h, -1, 6);
                g_draw.width = w;
                g_draw.height = h;
                g_draw.pixels.assign(size_t(w) * size_t(h) * 4, 0);
            }
            // When no frame is copied, the upload is skipped and the surface keeps what it had.
            if (g_draw.surface >= 0 && Video_CopyFrame(g_draw.pixels.data(), w, h)) {
                const CSurface* s = GR_Surface_Get(g_draw.surface);
                GRTexture* t = s ? GR_Texture_GetResident(s->texture) : nullptr;
                // Without a resident texture this frame is not uploaded, but the surface id is
                // still returned.
                if (t) GR_D3D_UpdateTextureRect(g_draw.pixels.data(), t, 0, 0, w, h);
            }
        }
    }
    // The script gets the pair [status, surface], with -1 as the surface once the target has been
    // freed.
    RValue_MakeRealArray(result, {status, double(g_draw.surface)});
}

VIDEO_HANDLER(F_VideoPause) { Video_Pause(); }
VIDEO_HANDLER(F_VideoResume) { Video_Resume(); }
VIDEO_HANDLER(F_VideoSeekTo) { Video_SeekTo(Arg_GetReal(args, argc, 0)); }
VIDEO_HANDLER(F_VideoSetVolume) { Video_SetVolume(Arg_GetReal(args, argc, 0)); }
VIDEO_HANDLER(F_VideoGetVolume) { Real(result, Video_GetVolume()); }
VIDEO_HANDLER(F_VideoEnableLoop) { Video_SetLoop(Arg_GetReal(args, argc, 0)); }
VIDEO_HANDLER(F_VideoIsLooping) { Real(result, Video_IsLooping()); }
VIDEO_HANDLER(F_VideoGetDuration) { Real(result, Video_GetDuration()); }
VIDEO_HANDLER(F_VideoGetPosition) { Real(result, Video_GetPosition()); }
VIDEO_HANDLER(F_VideoGetStatus) { Real(result, Video_GetStatus()); }
VIDEO_HANDLER(F_VideoGetFormat) { Real(result, Video_GetFormat()); }

// The initialiser runs at program start for its side effect alone; the variable is not read.
[[maybe_unused]] const bool g_hookInstalled =
    Run_RegisterHooks([](MainLoopHooks& hooks) { hooks.videoUpdate = Video_Update; });
// The surface goes with every other at game end; only the id is forgotten here.
[[maybe_unused]] const bool g_forgetAtGameEnd = GameEndCleanups_Register([] { g_draw = DrawTarget{}; });
}  // namespace

constexpr BuiltinFunctionEntry kVideoBuiltins[] = {
    {"video_open", F_VideoOpen, 1},
    {"video_close", F_VideoClose, 0},
    {"video_draw", F_VideoDraw, 0},
    {"video_pause", F_VideoPause, 0},
    {"video_resume", F_VideoResume, 0},
    {"video_seek_to", F_VideoSeekTo, 1},
    {"video_set_volume", F_VideoSetVolume, 1},
    {"video_get_volume", F_VideoGetVolume, 0},
    {"video_enable_loop", F_VideoEnableLoop, 1},
    {"video_is_looping", F_VideoIsLooping, 0},
    {"video_get_duration", F_VideoGetDuration, 0},
    {"video_get_position", F_VideoGetPosition, 0},
    {"video_get_status", F_VideoGetStatus, 0},
    {"video_get_format", F_VideoGetFormat, 0},
};

void VideoBuiltins_Register() {
    Builtin_RegisterRows(kVideoBuiltins);
}
