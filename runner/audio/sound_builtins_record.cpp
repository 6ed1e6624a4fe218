// Family 6 of the sound built-ins, second half: recording from capture devices. The recorded samples
// reach the game each frame through the tick (event 73).
#include "runner/audio/audio_interface.h"
#include "runner/audio/sound_builtin_values.h"
#include "runner/audio/sound_builtins_internal.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/game_options_state.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/core_state.h"

namespace {
// A live wallpaper records nothing.
bool RefusedInWallpaper() {
    // True means the error has been raised and the caller must return at once, before it reaches
    // the capture device.
    if (!Core_State().options.commandLine.liveWallpaper) return false;
    Error_Raise("Error :: %s invalid in a Live Wallpaper\n", Builtin_CurrentName());
    return true;
}
}  // namespace

void Sound_StartRecording(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    // Stored before anything can fail, so each early return below leaves -1 as the answer.
    SoundResult_Int32(r, -1);
    if (RefusedInWallpaper()) return;
    int handle = -1;
    if (Audio_ReportError(QBAL_InputStart(Arg_GetInt32(a, argc, 0), &handle)) != QBAL_OK) return;
    SoundResult_Int32(r, handle);
}

void Sound_StopRecording(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    SoundResult_Int32(r, -1);
    if (RefusedInWallpaper()) return;
    // Success replaces the -1 with 0; a failed stop leaves it.
    if (Audio_ReportError(QBAL_InputStop(Arg_GetInt32(a, argc, 0))) == QBAL_OK) SoundResult_Int32(r, 0);
}

void Sound_GetRecorderCount(RValue* r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (SoundResult_NoAudio(r)) return;
    int count = 0;
    // Unlike the other recording handlers, this raises no error in a live wallpaper: it reports 0
    // devices, so a script that loops over the count does nothing.
    if (!Core_State().options.commandLine.liveWallpaper) Audio_ReportError(QBAL_InputGetDeviceCount(&count));
    SoundResult_Int32(r, count);
}

void Sound_GetRecorderInfo(RValue* r, QBObjectBase*, QBObjectBase*, int argc, RValue* a) {
    if (SoundResult_NoAudio(r)) return;
    SoundResult_Int32(r, -1);
    if (RefusedInWallpaper()) return;
    const int index = Arg_GetInt32(a, argc, 0);
    const char* name = nullptr;
    // A failed query and a missing name both keep the -1, and no map is created.
    if (Audio_ReportError(QBAL_InputGetDeviceName(index, &name)) != QBAL_OK || !name) return;
    // The result is what DsMap_CreateFromList returns for the new map. Each entry has a key, a
    // number and a string, and only the name uses the string: device 2 gets its name and an index
    // of 2. The last three entries are constants, the same for each device and not asked of it.
    SoundResult_Int32(r, DsMap_CreateFromList({{"name", 0, name},
                                               {"index", double(index), nullptr},
                                               {"data_format", 4, nullptr},
                                               {"sample_rate", 16000, nullptr},
                                               {"channels", 0, nullptr}}));
}
