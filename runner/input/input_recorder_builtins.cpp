/*
 * Lets scripts drive the one shared recorder: each handler reads its argument and forwards it, and
 * refusals show up only on the console, since the result parameter is left unnamed and unwritten.
 */
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/input/input_recorder.h"
#include "runner/input/virtual_key_builtins.h"

namespace {
#define RECORDER_HANDLER(name) void name(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args)

RECORDER_HANDLER(F_RecordInputPlayback) { IO_Recorder().StartRecording(Arg_GetInt32(args, argc, 0)); }
RECORDER_HANDLER(F_SaveInputPlayback) {
    const char* file = Arg_GetString(args, argc, 0);
    // Save prints the name with %s, which must not get a null pointer.
    IO_Recorder().Save(file ? file : "");
}
// Playback is switched on even when the load failed; each frame then says why nothing plays.
RECORDER_HANDLER(F_InputPlayback) {
    const char* file = Arg_GetString(args, argc, 0);
    // Loaded first, since StartPlayback does not check that a play buffer exists.
    IO_Recorder().Load(file ? file : "");
    IO_Recorder().StartPlayback();
}
}  // namespace

constexpr BuiltinFunctionEntry kInputRecorderBuiltins[] = {
    {"pmv_record_input_playback", F_RecordInputPlayback, 1},
    {"pmv_save_input_playback", F_SaveInputPlayback, 1},
    {"pmv_input_playback", F_InputPlayback, 1},
};

void InputRecorder_RegisterBuiltins() {
    Builtin_RegisterRows(kInputRecorderBuiltins);
}
