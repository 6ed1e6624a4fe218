/*
 * Gives game code the rollback functions and variables. The define and use calls mostly store
 * settings in the shared rollback configuration; creating a game then locks many of them, picks a
 * session type, starts the session and registers its players. From there the step override drives
 * the frames, and calls such as reading input or info are refused until the configuration says the
 * game is running. Leaving switches the mode off and requests a reset. The tables at the end bind
 * the handlers to their script names.
 */
#include "runner/rollback/rollback_builtins.h"

#include "runner/builtins/math_random.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/instance.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/runtime_errors.h"
#include "runner/rollback/game_input.h"
#include "runner/rollback/player_info.h"
#include "runner/rollback/rollback_input.h"
#include "runner/rollback/rollback_records.h"
#include "runner/rollback/rollback_session.h"
#include "runner/rollback/rollback_step.h"
#include "runner/shell/command_line.h"
#include "runner/shell/main_loop.h"

namespace {

// Settings that only a game not yet created takes.
bool CreatedAlready(const char* name) {
    if (!Rollback_Config().created) return false;
    Error_Raise("%s must be called before rollback_create_game and rollback_join_game.", name);
    return true;
}

// Null for a missing argument as well as for one that is not an object, so the define calls that
// use it do nothing in either case.
QBObjectBase* StructArg(const RValue* args, int argc, int i) {
    return i < argc && RValue_Kind(&args[i]) == KIND_OBJECT ? args[i].obj : nullptr;
}

// The number is assigned first and the kind changed afterwards, since the assignment makes the
// value a plain number.
void SetBool(RValue* result, bool on) {
    RValue_AssignReal(result, on ? 1 : 0);
    result->kind = KIND_BOOL;
}

void SetStruct(RValue* result, QBObjectBase* object) {
    RValue_Destroy(result);
    RValue_InitObject(result, object);
}

// rollback_create_game and rollback_join_game: managed instances are handled the rollback way and
// the seed is the rollback game's.
void SwitchRollbackOn() {
    Rollback_SetActive(true);
    Rollback_Config().created = true;
    g_RandomSeedReadOnly = true;
}

// The player id argument, else self's "player_id" member; with neither, message and player 0.
int32_t PlayerIdOf(QBObjectBase* self, int argc, RValue* args, const char* message) {
    if (argc > 0) return Arg_GetInt32(args, argc, 0);
    const RValue* member = self ? self->FindMember("player_id") : nullptr;
    // A member that exists but was never set counts as missing, so the message is raised instead
    // of reading a number from it.
    if (member && RValue_Kind(member) != KIND_UNSET) return int32_t(RValue_ToReal(member));
    Error_RaiseText(message);
    return 0;
}

// Announces the mode and makes sure a session object exists; the caller starts it afterwards. A
// session that is already there is used again, not replaced. The banner goes through "%s", so a
// percent sign in it is printed and not read as a format.
void StartLocalSession(const char* banner) {
    RollbackConfig& c = Rollback_Config();
    Console_Printf("%s\n", banner);
    if (c.displayEvents) Rollback_DisplayEvent("%s", banner);
    if (!c.session) {
        c.session = new RollbackSession;
        RollbackSession_Init(c.session);
    }
}

// Only stores the flag. It is handed to the session when the game is created, which is why a later
// call is refused.
BUILTIN_HANDLER(F_UseManualStart) {
    if (!CreatedAlready("rollback_use_manual_start")) Rollback_Config().manualStart = true;
}

BUILTIN_HANDLER(F_UseLateJoin) {
    if (!CreatedAlready("rollback_use_late_join")) Rollback_Config().lateJoin = true;
}

BUILTIN_HANDLER(F_Chat) {
    const RollbackConfig& c = Rollback_Config();
    if (c.sessionType == eSession_Online && !c.connected) {
        Error_RaiseText("Could not call rollback_chat before fully connected to the game. Try waiting for the "
                        "rollback_game_info event.");
        return;
    }
    // The arguments are read and checked; nothing is sent, as no session here has a peer to send it to.
    Arg_GetString(args, argc, 0);
    if (argc > 1) Arg_GetInt32(args, argc, 1);
}

BUILTIN_HANDLER(F_UsePlayerPrefs) {
    if (CreatedAlready("rollback_use_player_prefs")) return;
    RollbackConfig& c = Rollback_Config();
    c.usePlayerPrefs = true;
    // Without an argument the earlier default stays as it is. A valid default is given to every
    // player when the game is created.
    if (argc > 0) PlayerPrefs_FromValue(&c.defaultPrefs, &args[0]);
}

// Converts the value into a record, then either keeps it as the default or hands it to the session
// for the local player. While no session exists the default is what rollback_create_game later
// passes on.
BUILTIN_HANDLER(F_SetPlayerPrefs) {
    RollbackConfig& c = Rollback_Config();
    if (!c.usePlayerPrefs) Error_RaiseText("rollback_use_player_prefs must be called before rollback_set_player_prefs.");
    if (c.running) {
        Error_RaiseText("rollback_set_player_prefs has to be called before rollback_start_game.");
        return;
    }
    // A call without arguments is handled as if undefined had been passed.
    RValue none{};
    none.kind = KIND_UNDEFINED;
    PlayerPrefs record;
    PlayerPrefs_FromValue(&record, argc > 0 ? &args[0] : &none);
    // Kept until the back end can take it (the session starts, or the player number arrives).
    if ((c.sessionType == eSession_Online && !c.connected) || !c.session) {
        c.defaultPrefs = record;
        return;
    }
    if (RollbackSession_SetLocalPlayerPrefs(c.session, record.data, record.size) != eBackend_Ok)
        Error_RaiseText("rollback_set_player_prefs failed to set the preferences.");
}

// Looks in two places: an online player still waiting for the connection reads back the default it
// set, and everyone else reads the record stored under the player id. Without an argument the
// local player is meant.
BUILTIN_HANDLER(F_GetPlayerPrefs) {
    const RollbackConfig& c = Rollback_Config();
    if (!c.usePlayerPrefs) Error_RaiseText("rollback_use_player_prefs must be called before rollback_get_player_prefs.");
    const int32_t player = argc > 0 ? Arg_GetInt32(args, argc, 0) : c.localPlayerId;
    const PlayerPrefs* record = nullptr;
    // Before the back end knows the local player, what was set waits in defaultPrefs.
    if (c.sessionType == eSession_Online && !c.connected && player == c.localPlayerId && c.defaultPrefs.valid) {
        record = &c.defaultPrefs;
    } else if (auto it = c.prefsByPlayer.find(player); it != c.prefsByPlayer.end() && it->second.valid) {
        record = &it->second;
    }
    // With no valid record the result is left as the caller prepared it.
    if (!record) return;
    RValue value{};
    PlayerPrefs_ToValue(record, &value);
    RValue_Assign(result, &value);
    RValue_Destroy(&value);
}

BUILTIN_HANDLER(F_DefinePlayer) {
    RollbackConfig& c = Rollback_Config();
    const int32_t object = Arg_GetInt32(args, argc, 0);
    // After creation a call naming the same object still passes, so code that runs again does not
    // raise; it may still change the layer for players created later.
    if (c.created && object != c.playerObject) {
        Error_RaiseText("rollback_define_player must be called before rollback_create_game and rollback_join_game.");
        return;
    }
    // Without a string here the earlier layer name stays, and an empty name means "Instances" when
    // the layer is looked up.
    if (argc > 1 && RValue_Kind(&args[1]) == KIND_STRING) c.playerLayer = Arg_GetString(args, argc, 1);
    c.playerObject = object;
}

BUILTIN_HANDLER(F_DefineInput) {
    if (CreatedAlready("rollback_define_input")) return;
    if (QBObjectBase* definition = StructArg(args, argc, 0)) Rollback_DefineInput(definition);
}

BUILTIN_HANDLER(F_DefineMockInput) {
    if (CreatedAlready("rollback_define_mock_input")) return;
    // The player id falls back to 0 only when there are no arguments at all; the definition is
    // always the second argument.
    const int32_t player = argc > 0 ? int32_t(RValue_ToReal(&args[0])) : 0;
    if (QBObjectBase* definition = StructArg(args, argc, 1)) Rollback_DefineMockInput(player, definition);
}

// Not locked by creation: a live session gets the new delay at once. Without a session the value
// is only stored.
BUILTIN_HANDLER(F_DefineInputFrameDelay) {
    RollbackConfig& c = Rollback_Config();
    c.inputFrameDelay = Arg_GetInt32(args, argc, 0);
    if (c.session) RollbackSession_SetInputDelay(c.session, c.inputFrameDelay);
}

BUILTIN_HANDLER(F_DefineExtraNetworkLatency) {
    RollbackConfig& c = Rollback_Config();
    c.extraLatency = Arg_GetInt32(args, argc, 0);
    if (c.session) RollbackSession_SetExtraLatency(c.session, c.extraLatency);
}

// Creates and starts a local game: switches rollback on, checks the player count, picks the
// session type, makes sure an input definition exists and fits, starts the session, and then
// registers each player with its default preferences. The order matters, because the session needs
// the final input size when it starts and must be started before players are registered.
BUILTIN_HANDLER(F_CreateGame) {
    RollbackConfig& c = Rollback_Config();
    // Done before the checks below, so a refused game also leaves rollback on and the created flag
    // set; rollback_leave_game then arranges the reset.
    SwitchRollbackOn();
    if (CInstance* caller = Instance_From(self); caller && !(caller->instanceFlags & INSTANCE_FLAG_MANAGED))
        Console_Printf("Warning: Function rollback_create_game is called from an unmanaged instance.\n");
    const int32_t players = Arg_GetInt32(args, argc, 0);
    if (players < 1 || players > 4) {
        // A game of no players or more than the back ends carry is not started.
        Error_Raise("rollback_create_game, number of players set to %d but must be in the range 1 to 4.", players);
        return;
    }
    c.playerCount = players;
    // Leaving out the second argument means the sync test. So (2) is a sync test with two players,
    // (1, false) is single player, and (2, false) is online, which is refused below.
    const bool syncTest = argc < 2 || Arg_GetBool(args, argc, 1);
    c.sessionType = syncTest ? eSession_SyncTest : players == 1 ? eSession_SinglePlayer : eSession_Online;
    if (argc > 2) Arg_GetString(args, argc, 2);
    // Must come before the size check and the session start, as it can set the input size.
    Rollback_DefineDefaultInput();
    if (c.sessionType == eSession_Online) {
        Error_RaiseText("Multiplayer rollback is only supported in the pmvweb target.");
        return;
    }
    // A back end carries at most 30 bytes of one player's input; a wider set would end the process.
    if (Rollback_InputSize() > GAMEINPUT_MAX_BYTES) {
        // Example: seven window or room fields of 32 bits plus 17 keys make 241 bits, which rounds
        // up to 31 bytes and is refused; one key fewer gives 30 and passes.
        Error_Raise("rollback_create_game, input definition of %d bytes is larger than %d bytes.", Rollback_InputSize(),
                    GAMEINPUT_MAX_BYTES);
        return;
    }
    if (c.sessionType == eSession_SyncTest) {
        StartLocalSession("Starting in local synctest mode, all events will fire twice.");
        RollbackSession_StartSyncTest(c.session, Rollback_GetListener(), "", players, Rollback_InputSize(),
                                      c.manualStart, c.usePlayerPrefs);
        // Random input set earlier was only stored, as there was no session to take it, so it is
        // passed on here.
        RollbackSession_SetRandomInput(c.session, c.randomInput);
        // From now on the main loop's step is Rollback_Step, which has to be in place for the
        // session's frames to be run.
        Run_SetStepOverride(Rollback_Step);
        // The sync test simulates frames twice: a managed instance destroyed in the first run must still be there
        // for the second, so destruction waits for the frame to be confirmed.
        Run_SetDeferManagedDestroy(true);
    } else {
        StartLocalSession("Starting in single player mode.");
        RollbackSession_StartSinglePlayer(c.session, Rollback_GetListener(), c.manualStart, c.usePlayerPrefs);
        Run_SetStepOverride(Rollback_Step);
    }
    c.localPlayerId = 0;
    for (int32_t i = 0; i < players; ++i) {
        // The second argument marks guests: player 0 becomes a "User", the others "Guest".
        PlayerInfo_AddLocal(i, i != 0);
        // Player 0 is this machine's; the others are simulated here too (type 1) with numbers from 1.
        RollbackSession_RegisterPlayer(c.session, {i == 0 ? 0u : 1u, i + 1}, nullptr);
        // Skips only the preferences; the player has already been given a record and registered.
        if (!c.defaultPrefs.valid) continue;
        // The sync test plays every player on this machine, so each index gets the same defaults.
        // Single player has just the local player, and the call without an index is enough.
        const BackendResult set =
            c.sessionType == eSession_SyncTest
                ? RollbackSession_SetPlayerPrefs(c.session, c.defaultPrefs.data, c.defaultPrefs.size, i)
                : RollbackSession_SetLocalPlayerPrefs(c.session, c.defaultPrefs.data, c.defaultPrefs.size);
        if (set != eBackend_Ok) Error_RaiseText("rollback_create_game failed to set the default player preferences.");
    }
}

// Always answers false, yet rollback is switched on and the created flag set, so settings that
// must precede creation are refused afterwards until the game is left and reset.
BUILTIN_HANDLER(F_JoinGame) {
    SwitchRollbackOn();
    Console_Printf("Warning: You can only join multiplayer games in the pmvweb target.\n");
    SetBool(result, false);
}

BUILTIN_HANDLER(F_StartGame) {
    const RollbackConfig& c = Rollback_Config();
    // Does nothing without a session or when the game already runs, so a repeated call does not
    // start it twice.
    if (c.session && !c.running) RollbackSession_StartGame(c.session);
}

// Turns rollback handling off and frees the random seed at once; the rest of the clean-up is only
// requested here and happens in a later step.
BUILTIN_HANDLER(F_LeaveGame) {
    Rollback_SetActive(false);
    g_RandomSeedReadOnly = false;
    Rollback_RequestReset();
    // Without a session (online play refused) the reset still needs a step to run in.
    const RollbackConfig& c = Rollback_Config();
    if (!c.session && c.created) Run_SetStepOverride(Rollback_Step);
}

BUILTIN_HANDLER(F_GetInput) {
    const RollbackConfig& c = Rollback_Config();
    // Before the start there may be no input stored for any player, so the call raises and leaves
    // the result untouched.
    if (!c.running) {
        Error_RaiseText("Do not read player input before the game has started. Call to rollback_get_input().");
        return;
    }
    const int32_t player = PlayerIdOf(self, argc, args,
                                      "Could not find player_id on this instance, you need to pass it in to "
                                      "rollback_get_input().");
    // Mock definitions only apply in the sync test, where every player's input comes from this machine.
    SetStruct(result, Rollback_GetInputStruct(player, c.sessionType == eSession_SyncTest));
}

BUILTIN_HANDLER(F_GetInfo) {
    if (!Rollback_Config().running) {
        Error_RaiseText("Do not read player info before the game has started. Call to rollback_get_info().");
        return;
    }
    const int32_t player = PlayerIdOf(self, argc, args,
                                      "Could not find player_id on this instance, you need to pass it in to "
                                      "rollback_get_info().");
    SetStruct(result, PlayerInfo_ToStruct(player));
}

BUILTIN_HANDLER(F_UseRandomInput) {
    RollbackConfig& c = Rollback_Config();
    c.randomInput = Arg_GetBool(args, argc, 0);
    // Takes effect at once in a live session; otherwise rollback_create_game passes it on when it
    // starts a sync test.
    if (c.session) RollbackSession_SetRandomInput(c.session, c.randomInput);
}

// A call without arguments turns the display on; turning it off needs an explicit false.
BUILTIN_HANDLER(F_DisplayEvents) { Rollback_Config().displayEvents = argc > 0 ? Arg_GetBool(args, argc, 0) : true; }

BUILTIN_HANDLER(F_SyncOnFrame) {
    RollbackSession* session = Rollback_Config().session;
    // Having no session and the session refusing both give false, so the caller cannot tell them
    // apart.
    SetBool(result, session && RollbackSession_SyncOnFrame(session, 0) == eBackend_Ok);
}

bool OutInt64(RValue* out, int64_t value) {
    // The old value is released first, because its kind tells how to release it and both fields
    // are overwritten next.
    RValue_Release(out);
    out->i64 = value;
    out->kind = KIND_INT64;
    return true;
}

bool GetCurrentFrame(QBObjectBase*, int32_t, RValue* out) { return OutInt64(out, Rollback_Config().currentFrame); }
bool GetConfirmedFrame(QBObjectBase*, int32_t, RValue* out) {
    return OutInt64(out, RollbackSession_GetConfirmedFrame(Rollback_Config().session));
}
bool GetEventId(QBObjectBase*, int32_t, RValue* out) { return OutInt64(out, Rollback_Config().eventId); }
// Outside an event that carries data there is no parameter struct, and the variable then reads as
// undefined and not as an empty struct.
bool GetEventParam(QBObjectBase*, int32_t, RValue* out) {
    RValue_Release(out);
    if (QBObjectBase* param = Rollback_Config().eventParam) {
        RValue_InitObject(out, param);
    } else {
        out->i64 = 0;
        out->kind = KIND_UNDEFINED;
    }
    return true;
}
bool GetGameRunning(QBObjectBase*, int32_t, RValue* out) {
    RValue_Release(out);
    SetBool(out, Rollback_Config().running);
    return true;
}
// This runner has no online back end: the default host names none.
bool GetApiServer(QBObjectBase*, int32_t, RValue* out) {
    const std::string host = CommandLine_FindValue("api_env");
    RValue_Release(out);
    RValue_InitString(out, ("https://" + (host.empty() ? std::string("rollback.invalid") : host)).c_str());
    return true;
}

}  // namespace

// Returns the text after the first '=' of the first argument that begins with key, so for the key
// api_env the argument api_env=a=b gives "a=b". An argument without '=' is passed over. No match
// and an empty value both give the empty string, which callers treat as not set.
std::string CommandLine_FindValue(const char* key) {
    const std::string prefix = key;
    for (int i = 1; i < Runner_ParameterCount(); ++i) {
        const std::string argument = Runner_ParameterString(i);
        const size_t equals = argument.find('=');
        if (argument.rfind(prefix, 0) == 0 && equals != std::string::npos) return argument.substr(equals + 1);
    }
    return "";
}

// Ties each script name to its handler. Several handlers repeat their script name in their
// messages, so a renamed row needs those texts changed too.
constexpr BuiltinFunctionEntry kRollbackBuiltins[] = {
    {"rollback_use_manual_start", F_UseManualStart, 0},
    {"rollback_use_late_join", F_UseLateJoin, 0},
    {"rollback_chat", F_Chat, 2},
    {"rollback_use_player_prefs", F_UsePlayerPrefs, 1},
    {"rollback_set_player_prefs", F_SetPlayerPrefs, 1},
    {"rollback_get_player_prefs", F_GetPlayerPrefs, 1},
    {"rollback_define_player", F_DefinePlayer, 1},
    {"rollback_define_input", F_DefineInput, 1},
    {"rollback_define_mock_input", F_DefineMockInput, 1},
    {"rollback_define_input_frame_delay", F_DefineInputFrameDelay, 1},
    {"rollback_define_extra_network_latency", F_DefineExtraNetworkLatency, 1},
    {"rollback_create_game", F_CreateGame, 1},
    {"rollback_join_game", F_JoinGame, 1},
    {"rollback_start_game", F_StartGame, 1},
    {"rollback_leave_game", F_LeaveGame, 1},
    {"rollback_get_input", F_GetInput, 1},
    {"rollback_get_info", F_GetInfo, 1},
    {"rollback_use_random_input", F_UseRandomInput, 1},
    {"rollback_display_events", F_DisplayEvents, 1},
    {"rollback_sync_on_frame", F_SyncOnFrame, 1},
};

void Rollback_RegisterFunctions() {
    Builtin_RegisterRows(kRollbackBuiltins);
}

// The getters read the configuration or the session on each access, so a script sees the state at
// that moment and not a stored copy.
void Rollback_RegisterVariables() {
    BuiltinVar_Register("rollback_current_frame", GetCurrentFrame, nullptr);
    BuiltinVar_Register("rollback_confirmed_frame", GetConfirmedFrame, nullptr);
    BuiltinVar_Register("rollback_event_id", GetEventId, nullptr);
    BuiltinVar_Register("rollback_event_param", GetEventParam, nullptr);
    BuiltinVar_Register("rollback_game_running", GetGameRunning, nullptr);
    BuiltinVar_Register("rollback_api_server", GetApiServer, nullptr);
}
