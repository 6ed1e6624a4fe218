// The sound built-ins: one table gives each its name, handler, declared argument count and the
// value it returns without audio. Rows whose subsystem is not in this runner yet raise
// "%s() is not available in this runner yet" unless audio is off.
#include "runner/audio/sound_builtins.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/audio/sound_builtin_values.h"
#include "runner/audio/sound_builtins_internal.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/base/console.h"
#include "runner/core/game_options_state.h"
#include "runner/core/core_state.h"

namespace {

// Chooses the SoundResult helper that writes a row's value when audio is off. None and Undefined
// write nothing, so the result keeps what it held on entry. String, Array and Object take no
// number from the row: they give a fixed text, an empty array and a struct value with no object.
enum class NoAudio { None, Real, Int32, Bool, String, SoundRef, Undefined, Array, Object };
// One built-in. Name, handler and argCount go to registration; kind and value stay behind in the
// table, where SoundResult_NoAudio finds them again by name while the built-in runs. A row is
// filled by position, so a new field must go at the end or be added to the rows as well.
struct SoundRow {
    const char* name;
    BuiltinHandler handler;  // null: not available in this runner yet
    // Passed to registration as it stands, including the -1 of rows such as audio_play_sound.
    int argCount;
    NoAudio kind;
    // Read for Real, Int32, Bool and SoundRef rows. Int32 and SoundRef cast it to int32_t, so
    // those rows need a whole number that fits. As a double it can also hold the minus infinity of
    // lin_to_db, which must stay a Real row because infinity has no integer form.
    double value;
};

const std::vector<SoundRow>& Rows();

// Opens a handler written in place in its row. The unary plus turns the lambda into a plain
// function pointer, which works only while it captures nothing, so a handler keeps no state of its
// own. The names r, argc and a are fixed here because the macros below use them; renaming one
// breaks those macros.
#define H +[](RValue* r, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* a) -> void
// Goes first in a handler, before arguments are read or the library is called, so with audio off
// the row's value is the result and bad arguments are not looked at. The casts quiet unused
// warnings in handlers without arguments. It expands to several statements and leaves the last
// semicolon to the caller, so it can't be the body of an if without braces.
#define NOAUDIO        \
    (void)argc;        \
    (void)a;           \
    if (SoundResult_NoAudio(r)) return
// These readers take the zero-based argument number and expect a and argc in scope, so inside a
// nested lambda they need a capture, as the [&] queries have. They are defined after the includes,
// since such short macro names would rewrite identifiers in a header that came later.
#define I(n) Arg_GetInt32(a, argc, n)
#define F(n) Arg_GetFloat(a, argc, n)
#define D(n) Arg_GetReal(a, argc, n)
// Yields the library's result code as well as reporting it, so a handler can drop it or compare it
// with QBAL_OK, as audio_listener_get_data does before it builds its map.
#define R(call) Audio_ReportError(call)


// Leaves the result alone, so a deprecated built-in that must answer something sets it afterwards,
// as audio_music_is_playing does with false. These handlers skip NOAUDIO, so the message is
// printed with audio on or off.
void Deprecated(RValue* r, const char* name) {
    Console_PrintfDebug("%s :: deprecated function\n", name);
    (void)r;
}

// One component of an emitter's position or velocity; 0 when the library refuses.
double EmitterVector(int (*get)(int, float*, float*, float*), int emitter, int component) {
    // Zeroed before the call, so components the getter does not write come back as 0 and not as
    // stray stack contents.
    float v[3] = {0, 0, 0};
    // The code is reported and then dropped: the function goes on and returns whatever v holds.
    R(get(emitter, &v[0], &v[1], &v[2]));
    // The index is not checked, so component must be 0, 1 or 2. With a position of (4, 8, 15), the
    // audio_emitter_get_z row passes 2 and gets 15.0.
    return v[component];
}

// The built-ins in registration order. A handler's own fallback and its row's last field are
// written separately, so a change to one needs a look at the other: audio_emitter_get_pitch gives
// 1 to SoundQuery and has 1 again as its value without audio. audio_system and
// audio_system_is_initialised skip NOAUDIO and answer the same either way. The older listener
// calls, such as audio_listener_position, act on listener 0, while the audio_listener_set_ forms
// take the listener as their first argument and so read the others one place later.
const std::vector<SoundRow>& Rows() {
    using N = NoAudio;
    // Built once, on the first call, and never changed, so references to its rows stay good for
    // later calls. Building it stores the handlers without running them; that is why a handler may
    // come back to this table through SoundResult_NoAudio. The names are string literals and
    // outlive any copy of a row. A null handler, as in audio_play_sound_ext, is allowed here and
    // replaced at registration.
    static const std::vector<SoundRow> rows = {
        {"audio_listener_position", H { NOAUDIO; R(QBAL_ListenerSetPosition(0, F(0), F(1), F(2))); }, 3, N::None, 0},
        {"audio_listener_velocity", H { NOAUDIO; R(QBAL_ListenerSetVelocity(0, F(0), F(1), F(2))); }, 3, N::None, 0},
        {"audio_listener_orientation",
         H {
             NOAUDIO;
             R(QBAL_ListenerSetOrientation(0, F(0), F(1), F(2), F(3), F(4), F(5)));
         },
         6, N::None, 0},
        {"audio_emitter_create", H { NOAUDIO; SoundResult_Int32(r, SoundQuery(-1, [](int* o) { return QBAL_EmitterCreate(o); })); }, 0, N::Int32, -1},
        {"audio_emitter_free", H { NOAUDIO; R(QBAL_EmitterFree(I(0))); }, 1, N::None, 0},
        {"audio_emitter_exists", H { NOAUDIO; SoundResult_Bool(r, SoundQuery(0, [&](int* o) { return QBAL_EmitterExists(I(0), o); }) != 0); }, 1, N::Bool, 0},
        {"audio_emitter_get_x", H { NOAUDIO; SoundResult_Real(r, EmitterVector(QBAL_EmitterGetPosition, I(0), 0)); }, 1, N::Real, 0},
        {"audio_emitter_get_y", H { NOAUDIO; SoundResult_Real(r, EmitterVector(QBAL_EmitterGetPosition, I(0), 1)); }, 1, N::Real, 0},
        {"audio_emitter_get_z", H { NOAUDIO; SoundResult_Real(r, EmitterVector(QBAL_EmitterGetPosition, I(0), 2)); }, 1, N::Real, 0},
        {"audio_emitter_position", H { NOAUDIO; R(QBAL_EmitterSetPosition(I(0), F(1), F(2), F(3))); }, 4, N::None, 0},
        {"audio_emitter_get_vx", H { NOAUDIO; SoundResult_Real(r, EmitterVector(QBAL_EmitterGetVelocity, I(0), 0)); }, 1, N::Real, 0},
        {"audio_emitter_get_vy", H { NOAUDIO; SoundResult_Real(r, EmitterVector(QBAL_EmitterGetVelocity, I(0), 1)); }, 1, N::Real, 0},
        {"audio_emitter_get_vz", H { NOAUDIO; SoundResult_Real(r, EmitterVector(QBAL_EmitterGetVelocity, I(0), 2)); }, 1, N::Real, 0},
        {"audio_emitter_velocity", H { NOAUDIO; R(QBAL_EmitterSetVelocity(I(0), F(1), F(2), F(3))); }, 4, N::None, 0},
        {"audio_emitter_falloff", H { NOAUDIO; R(QBAL_EmitterSetFalloff(I(0), F(1), F(2), F(3))); }, 4, N::None, 0},
        {"audio_emitter_get_gain", H { NOAUDIO; SoundResult_Real(r, SoundQuery(0.0f, [&](float* o) { return QBAL_EmitterGetGain(I(0), o); })); }, 1, N::Real, 0},
        {"audio_emitter_gain", H { NOAUDIO; R(QBAL_EmitterSetGain(I(0), F(1))); }, 2, N::None, 0},
        {"audio_emitter_get_pitch", H { NOAUDIO; SoundResult_Real(r, SoundQuery(1.0f, [&](float* o) { return QBAL_EmitterGetPitch(I(0), o); })); }, 1, N::Real, 1},
        {"audio_emitter_pitch", H { NOAUDIO; R(QBAL_EmitterSetPitch(I(0), F(1))); }, 2, N::None, 0},
        {"audio_emitter_get_listener_mask", H { NOAUDIO; SoundResult_Int32(r, static_cast<int32_t>(SoundQuery(1u, [&](uint32_t* o) { return QBAL_EmitterGetListenerMask(I(0), o); }))); }, 1, N::Int32, 1},
        {"audio_emitter_set_listener_mask", H { NOAUDIO; R(QBAL_EmitterSetListenerMask(I(0), Arg_GetUInt32(a, argc, 1))); }, 2, N::None, 0},
        {"audio_emitter_get_bus", Sound_EmitterGetBus, 1, N::Object, 0},
        {"audio_emitter_bus", Sound_EmitterBus, 2, N::Undefined, 0},
        {"audio_system", H { SoundResult_Int32(r, 1); }, 0, N::Int32, 1},
        {"audio_play_sound", Sound_PlaySound, -1, N::Real, -1},
        {"audio_play_sound_on", Sound_PlaySoundOn, -1, N::Real, -1},
        {"audio_play_sound_at", Sound_PlaySoundAt, -1, N::Real, -1},
        {"audio_play_sound_ext", nullptr, 1, N::Real, -1},
        {"audio_falloff_set_model", H { NOAUDIO; R(QBAL_EngineSetFalloffModel(static_cast<uint32_t>(I(0)))); }, 1,
         N::None, 0},
        {"audio_stop_sound", H { NOAUDIO; R(QBAL_AudioStop(I(0))); }, 1, N::None, 0},
        {"audio_pause_sound", H { NOAUDIO; R(QBAL_AudioPause(I(0))); }, 1, N::None, 0},
        {"audio_resume_sound", H { NOAUDIO; R(QBAL_AudioResume(I(0))); }, 1, N::None, 0},
        {"audio_pause_all", H { NOAUDIO; R(QBAL_AudioPauseAll()); }, 0, N::None, 0},
        {"audio_resume_all", H { NOAUDIO; R(QBAL_AudioResumeAll()); }, 0, N::None, 0},
        {"audio_is_playing",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0, [&](int* o) { return QBAL_AudioIsPlaying(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_is_paused",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0, [&](int* o) { return QBAL_AudioIsPaused(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_exists",
         H {
             NOAUDIO;
             int64_t raw = Arg_GetRefRaw(a, argc, 0, kRefTypeSound, true);
             SoundResult_Real(r, SoundQuery(0, [&](int* o) { return QBAL_AudioExists(static_cast<int32_t>(raw), o); }));
         },
         1, N::Real, 0},
        {"audio_system_is_available",
         H {
             NOAUDIO;
             SoundResult_Bool(r, SoundQuery(0, [](int* o) { return QBAL_EngineIsAvailable(o); }) != 0);
         },
         0, N::Bool, 0},
        {"audio_system_is_initialised", H { SoundResult_Bool(r, true); }, 0, N::Bool, 1},
        {"audio_sound_is_playable",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0, [&](int* o) { return QBAL_AudioExists(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_master_gain", H { NOAUDIO; R(QBAL_ListenerSetGain(0, F(0))); }, 1, N::None, 0},
        {"audio_get_type",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(-1, [&](int* o) { return QBAL_AudioGetType(I(0), o); }));
         },
         1, N::Real, -1},
        {"audio_channel_num", H { NOAUDIO; R(QBAL_EngineSetNumVoices(I(0))); }, 1, N::None, 0},
        {"audio_play_music", H { Deprecated(r, "audio_play_music"); }, 2, N::None, 0},
        {"audio_stop_music", H { Deprecated(r, "audio_stop_music"); }, 0, N::None, 0},
        {"audio_pause_music", H { Deprecated(r, "audio_pause_music"); }, 0, N::None, 0},
        {"audio_resume_music", H { Deprecated(r, "audio_resume_music"); }, 0, N::None, 0},
        {"audio_music_is_playing",
         H {
             Deprecated(r, "audio_music_is_playing");
             SoundResult_Bool(r, false);
         },
         0, N::Bool, 0},
        {"audio_music_gain", H { Deprecated(r, "audio_music_gain"); }, 2, N::None, 0},
        {"audio_sound_gain", H { NOAUDIO; R(QBAL_AudioSetGain(I(0), F(1), I(2))); }, 3, N::None, 0},
        {"audio_sound_pitch", H { NOAUDIO; R(QBAL_AudioSetPitch(I(0), F(1))); }, 2, N::None, 0},
        {"audio_stop_all", H { NOAUDIO; Audio_StopAll(false); }, 0, N::None, 0},
        {"audio_sound_length",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(-1.0f, [&](float* o) { return QBAL_AudioGetDuration(I(0), o); }));
         },
         1, N::Real, -1},
        {"audio_listener_set_position", H { NOAUDIO; R(QBAL_ListenerSetPosition(I(0), F(1), F(2), F(3))); }, 4,
         N::None, 0},
        {"audio_listener_set_velocity", H { NOAUDIO; R(QBAL_ListenerSetVelocity(I(0), F(1), F(2), F(3))); }, 4,
         N::None, 0},
        {"audio_listener_set_orientation",
         H {
             NOAUDIO;
             R(QBAL_ListenerSetOrientation(I(0), F(1), F(2), F(3), F(4), F(5), F(6)));
         },
         7, N::None, 0},
        {"audio_listener_get_data",
         H {
             NOAUDIO;
             float v[12] = {};
             if (R(QBAL_ListenerGetData(I(0), v)) != QBAL_OK) return SoundResult_Int32(r, -1);
             static const char* const keys[12] = {"x",        "y",        "z",        "vx",   "vy",   "vz",
                                                  "lookat_x", "lookat_y", "lookat_z", "up_x", "up_y", "up_z"};
             DsMapItem items[12];
             for (int i = 0; i < 12; ++i) items[i] = {keys[i], v[i], nullptr};
             SoundResult_Int32(r, DsMap_CreateFromList(12, items));
         },
         1, N::Int32, -1},
        {"audio_set_master_gain", H { NOAUDIO; R(QBAL_ListenerSetGain(I(0), F(1))); }, 2, N::None, 0},
        {"audio_get_master_gain",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0.0f, [&](float* o) { return QBAL_ListenerGetGain(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_sound_get_gain",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0.0f, [&](float* o) { return QBAL_AudioGetGain(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_sound_get_pitch",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(1.0f, [&](float* o) { return QBAL_AudioGetPitch(I(0), o); }));
         },
         1, N::Real, 1},
        {"audio_get_name", H { NOAUDIO; SoundResult_String(r, Audio_GetName(I(0)).c_str()); }, 1, N::String, 0},
        {"audio_sound_get_asset",
         H {
             NOAUDIO;
             int asset = SoundQuery(-1, [&](int* o) { return QBAL_AudioGetAsset(I(0), o); });
             if (asset != -1) SoundResult_SoundRef(r, asset);
         },
         1, N::Undefined, 0},
        {"audio_sound_set_track_position", H { NOAUDIO; R(QBAL_AudioSetPlaybackPosition(I(0), F(1))); }, 2, N::None,
         0},
        {"audio_sound_get_track_position",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0.0f, [&](float* o) { return QBAL_AudioGetPlaybackPosition(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_sound_loop", H { NOAUDIO; R(QBAL_AudioSetLoop(I(0), Arg_GetBool(a, argc, 1))); }, 2, N::None, 0},
        {"audio_sound_get_loop",
         H {
             NOAUDIO;
             SoundResult_Bool(r, SoundQuery(0, [&](int* o) { return QBAL_AudioGetLoop(I(0), o); }) != 0);
         },
         1, N::Bool, 0},
        {"audio_sound_loop_start", H { NOAUDIO; R(QBAL_AudioSetLoopStart(I(0), D(1))); }, 2, N::None, 0},
        {"audio_sound_get_loop_start",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0.0, [&](double* o) { return QBAL_AudioGetLoopStart(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_sound_loop_end", H { NOAUDIO; R(QBAL_AudioSetLoopEnd(I(0), D(1))); }, 2, N::None, 0},
        {"audio_sound_get_loop_end",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0.0, [&](double* o) { return QBAL_AudioGetLoopEnd(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_group_load", H { NOAUDIO; SoundResult_Bool(r, Audio_GroupLoad(I(0))); }, 1, N::Bool, 0},
        {"audio_group_unload", H { NOAUDIO; SoundResult_Bool(r, Audio_GroupUnload(I(0))); }, 1,
         N::Bool, 0},
        {"audio_group_is_loaded",
         H {
             NOAUDIO;
             SoundResult_Bool(r, SoundQuery(0, [&](int* o) { return QBAL_GroupGetState(I(0), o); }) == 2);
         },
         1, N::Bool, 0},
        {"audio_group_load_progress",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0, [&](int* o) { return QBAL_GroupGetLoadProgress(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_group_name",
         H {
             NOAUDIO;
             const char* name = SoundQuery<const char*>(nullptr, [&](const char** o) { return QBAL_GroupGetName(I(0), o); });
             SoundResult_String(r, name ? name : "<undefined>");
         },
         1, N::String, 0},
        {"audio_group_stop_all", H { NOAUDIO; R(QBAL_GroupStopAll(I(0))); }, 1, N::None, 0},
        {"audio_group_set_gain", H { NOAUDIO; R(QBAL_GroupSetGain(I(0), F(1), I(2))); }, 3, N::None, 0},
        {"audio_group_get_gain",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0.0f, [&](float* o) { return QBAL_GroupGetGain(I(0), o); }));
         },
         1, N::Real, 0},
        {"audio_group_get_assets",
         H {
             NOAUDIO;
             int group = I(0);
             int count = SoundQuery(0, [&](int* o) { return QBAL_GroupGetAssetCount(group, o); });
             std::vector<int32_t> ids(static_cast<size_t>(count > 0 ? count : 0));
             if (count > 0 && R(QBAL_GroupGetAssets(group, ids.data())) != QBAL_OK) ids.clear();
             SoundResult_Reals(r, ids);
         },
         1, N::Array, 0},
        {"audio_sound_get_audio_group",
         H {
             NOAUDIO;
             SoundResult_Int32(r, SoundQuery(-1, [&](int* o) { return QBAL_AudioGetGroup(I(0), o); }));
         },
         1, N::Int32, -1},
        {"audio_create_buffer_sound", Sound_CreateBufferSound, 6, N::SoundRef, -1},
        {"audio_free_buffer_sound", Sound_FreeBufferSound, 1, N::Bool, 0},
        {"audio_create_play_queue", Sound_CreatePlayQueue, 3, N::Int32, -1},
        {"audio_free_play_queue", Sound_FreePlayQueue, 0, N::Bool, 0},
        {"audio_queue_sound", Sound_QueueSound, 4, N::Int32, -1},
        {"audio_start_recording", Sound_StartRecording, 1, N::Int32, -1},
        {"audio_stop_recording", Sound_StopRecording, 1, N::Int32, -1},
        {"audio_get_recorder_count", Sound_GetRecorderCount, 0, N::Int32, 0},
        {"audio_get_recorder_info", Sound_GetRecorderInfo, 1, N::Int32, -1},
        {"audio_sound_get_listener_mask",
         H {
             NOAUDIO;
             SoundResult_Int32(r, static_cast<int32_t>(
                                      SoundQuery(0u, [&](uint32_t* o) { return QBAL_AudioGetListenerMask(I(0), o); })));
         },
         1, N::Int32, 0},
        {"audio_sound_set_listener_mask",
         H {
             NOAUDIO;
             R(QBAL_AudioSetListenerMask(I(0), Arg_GetUInt32(a, argc, 1)));
         },
         2, N::None, 0},
        {"audio_get_listener_mask",
         H {
             NOAUDIO;
             SoundResult_Int32(r, static_cast<int32_t>(SoundQuery(0u, [](uint32_t* o) { return QBAL_ListenerGetDefaultMask(o); })));
         },
         0, N::Int32, 0},
        {"audio_set_listener_mask", H { NOAUDIO; R(QBAL_ListenerSetDefaultMask(Arg_GetUInt32(a, argc, 0))); }, 1,
         N::None, 0},
        {"audio_get_listener_info",
         H {
             NOAUDIO;
             QBAL_ListenerInfo info{};
             if (R(QBAL_ListenerGetInfo(I(0), &info)) != QBAL_OK) return SoundResult_Real(r, -1);
             SoundResult_Real(r, DsMap_CreateFromList({{"name", 0, info.name ? info.name : ""},
                                                       {"mask", double(info.mask), nullptr},
                                                       {"index", double(info.index), nullptr}}));
         },
         0, N::Real, -1},
        {"audio_get_listener_count",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0, [](int* o) { return QBAL_ListenerGetCount(o); }));
         },
         0, N::Real, 0},
        {"audio_create_sync_group", Sound_CreateSyncGroup, 1, N::Int32, -1},
        {"audio_destroy_sync_group", Sound_DestroySyncGroup, 1, N::None, 0},
        {"audio_play_in_sync_group", Sound_PlayInSyncGroup, 4, N::Int32, -1},
        {"audio_start_sync_group", Sound_StartSyncGroup, 1, N::None, 0},
        {"audio_pause_sync_group", Sound_PauseSyncGroup, 1, N::None, 0},
        {"audio_resume_sync_group", Sound_ResumeSyncGroup, 1, N::None, 0},
        {"audio_stop_sync_group", Sound_StopSyncGroup, 1, N::None, 0},
        {"audio_sync_group_get_track_pos", Sound_SyncGroupGetTrackPos, 1, N::Real, 0},
        {"audio_sync_group_debug", Sound_SyncGroupDebug, 1, N::Real, 0},
        {"audio_sync_group_is_playing", Sound_SyncGroupIsPlaying, 1, N::Bool, 0},
        {"audio_sync_group_is_paused", Sound_SyncGroupIsPaused, 1, N::Bool, 0},
        {"audio_create_stream", Sound_CreateStream, 1, N::SoundRef, -1},
        {"audio_destroy_stream", Sound_DestroyStream, 1, N::Real, -1},
        {"audio_bus_create", Sound_BusCreate, 0, N::Object, 0},
        {"audio_effect_create", Sound_EffectCreate, -1, N::Object, 0},
        {"audio_bus_get_emitters", Sound_BusGetEmitters, 1, N::Array, 0},
        {"audio_bus_clear_emitters", Sound_BusClearEmitters, 1, N::Undefined, 0},
        {"audio_debug",
         H {
             NOAUDIO;
             Core_State().options.debugFlags = Arg_GetBool(a, argc, 0) ? 0x40000010u : 0u;  // replaced, not combined
         },
         1, N::None, 0},
        {"lin_to_db",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(-std::numeric_limits<double>::infinity(),
                                       [&](double* o) { return QBAL_LinToDb(D(0), o); }));
         },
         1, N::Real, -std::numeric_limits<double>::infinity()},
        {"db_to_lin",
         H {
             NOAUDIO;
             SoundResult_Real(r, SoundQuery(0.0, [&](double* o) { return QBAL_DbToLin(D(0), o); }));
         },
         1, N::Real, 0},
    };
    // Returned by reference, so the audio-off lookup does not copy the table on each call.
    return rows;
}

// Rows whose subsystem is missing: the value without audio when audio is off, else the clear failure.
void Unavailable(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    // Has the same signature as a handler and learns which built-in runs from its current name, so
    // one function can stand in for any null row. For audio_play_sound_ext with audio off this
    // writes the real -1 from its row and returns; with audio on the result is not touched here
    // and the call goes on to the failure below.
    if (SoundResult_NoAudio(r)) return;
    Builtin_Unavailable(r, self, other, argc, args);
}

}  // namespace

// Handlers pass int, float and double here; each widens to double without loss, so an int of -1
// arrives as exactly -1.0.
void SoundResult_Real(RValue* r, double v) { RValue_AssignReal(r, v); }
// Gives up the old value before writing the new one. The result may already hold something, as in
// Sound_CreatePlayQueue, which stores -1 and later the queue over it.
void SoundResult_Int32(RValue* r, int32_t v) {
    RValue_Destroy(r);
    // Clears the wide field before the 32-bit write, so no high bits of an earlier value are left
    // beside v.
    r->i64 = 0;
    r->i32 = v;
    r->kind = KIND_INT32;
}
// A boolean is kept as 1.0 or 0.0 in the real field, with the kind telling it from a number; code
// that reads it through i32 would not see 1 for true.
void SoundResult_Bool(RValue* r, bool v) {
    RValue_Destroy(r);
    r->real = v ? 1.0 : 0.0;
    r->kind = KIND_BOOL;
}
// The text may be short-lived: audio_get_name passes the characters of a temporary string that
// dies at the end of its statement, so the pointer must not be kept after this call.
void SoundResult_String(RValue* r, const char* text) { RValue_AssignString(r, text); }
// The old value goes first, because RValue_InitObject then sets up r from the start. With audio
// off, audio_bus_create comes here with null.
void SoundResult_Object(RValue* r, QBObjectBase* object) {
    RValue_Destroy(r);
    RValue_InitObject(r, object);
    // Set after the object is in place, so the result carries no flags.
    r->flags = 0;
}
void SoundResult_Reals(RValue* r, const std::vector<int32_t>& values) {
    RValue_Destroy(r);
    r->arr = RValueArray::Create();
    r->flags = 0;
    // The kind must be set before the loop, since RValue_SetArrayElement is handed r as the array
    // to store into.
    r->kind = KIND_ARRAY;
    for (size_t i = 0; i < values.size(); ++i) {
        // Made anew and zeroed for each element, so fields not set here are zero. An int32_t fits
        // a double exactly, so ids are not rounded.
        RValue e{};
        e.real = values[i];
        e.kind = KIND_NUMBER;
        RValue_SetArrayElement(r, &e, nullptr, static_cast<int32_t>(i));
    }
}
// Wraps index without checking it, so a failure's -1 also becomes a reference; callers who want no
// reference must test first, as audio_sound_get_asset does.
void SoundResult_SoundRef(RValue* r, int32_t index) {
    RValue_Destroy(r);
    // The type sits in the high 32 bits and the index in the low 32. The type is widened before
    // the shift so it is not lost, and the index passes through uint32_t so a negative one is not
    // sign-extended over the type: index 5 gives low bits 0x00000005 and -1 gives 0xFFFFFFFF, with
    // the type intact in both.
    r->i64 = static_cast<int64_t>((uint64_t(kRefTypeSound) << 32) | uint32_t(index));
    r->kind = KIND_REF;
}

bool SoundResult_NoAudio(RValue* r) {
    // With audio on r is left untouched, so a handler may call this before it has decided on a
    // result.
    if (!Audio_IsOff()) return false;
    const char* name = Builtin_CurrentName();
    for (const SoundRow& row : Rows()) {
        if (std::strcmp(row.name, name) != 0) continue;
        switch (row.kind) {
            case NoAudio::Real: SoundResult_Real(r, row.value); break;
            // The cast drops any fraction, so whole numbers such as -1 and 1 belong in these rows.
            case NoAudio::Int32: SoundResult_Int32(r, static_cast<int32_t>(row.value)); break;
            case NoAudio::Bool: SoundResult_Bool(r, row.value != 0); break;
            case NoAudio::String: SoundResult_String(r, "<undefined>"); break;
            case NoAudio::SoundRef: SoundResult_SoundRef(r, static_cast<int32_t>(row.value)); break;
            // The braces are an empty vector, so the script gets an array of length 0 that it can
            // still loop over.
            case NoAudio::Array: SoundResult_Reals(r, {}); break;
            case NoAudio::Object: SoundResult_Object(r, nullptr); break;
            // Nothing is written, so the caller of the built-in sees the result as it was on
            // entry. audio_sound_get_asset does the same with audio on when its query gives -1.
            case NoAudio::None:
            case NoAudio::Undefined: break;
        }
        // The breaks in the cases above leave the switch only; this one ends the search at the
        // first row with the name.
        break;
    }
    // Also reached when no row has the name: r then stays as it was, but the caller is still told
    // to stop, so the library is not called with audio off.
    return true;
}

// Copies name, handler and argument count out of the table in its order, so moving a row changes
// the order of registration. The value without audio is not handed over, which is why
// SoundResult_NoAudio has to search the table later.
void SoundFunctions_Init() {
    std::vector<BuiltinFunctionEntry> rows;
    rows.reserve(Rows().size());
    // A null handler is swapped for Unavailable here, so registration gets a function to call for
    // each row and the script gets a clear failure, not a jump through null.
    for (const SoundRow& row : Rows()) rows.push_back({row.name, row.handler ? row.handler : Unavailable, row.argCount});
    Builtin_RegisterRows(rows.data(), int(rows.size()));
}
