// The composition root: the one place that lists the areas' registrations in start-up order. It is
// linked whole wherever the whole runner is, so its lists are installed before main runs.
#include "runner/core/builtin_categories.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/shell/builtin_variable_global_rows.h"
#include "runner/sys/os_info.h"

#include "runner/assets/resource_builtins.h"
#include "runner/audio/sound_builtins.h"
#include "runner/builtins/ds/ds_functions.h"
#include "runner/builtins/game_builtins.h"
#include "runner/builtins/math_registration.h"
#include "runner/builtins/time_builtins.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/overlay/overlay_wiring.h"
#include "runner/draw/camera_wiring.h"
#include "runner/draw/effects/effects_wiring.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/draw/interaction_text.h"
#include "runner/draw/virtual_key_draw.h"
#include "runner/gfx/gfx3d_builtins.h"
#include "runner/gfx/shader_builtins.h"
#include "runner/gfx/vertex_builtins.h"
#include "runner/gfx/vertex_format_builtins.h"
#include "runner/input/gamepads/gamepad_builtins.h"
#include "runner/input/high_scores.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/platform_stubs.h"
#include "runner/core/base/console.h"
#include "runner/layers/layer_builtins.h"
#include "runner/layers/layer_manager.h"
#include "runner/net/network_builtins.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_wiring.h"
#include "runner/physics/physics_register.h"
#include "runner/rollback/rollback_builtins.h"
#include "runner/sys/buffer_builtins.h"
#include "runner/sys/file_builtins.h"
#include "runner/sys/gestures/gesture_builtins.h"
#include "runner/sys/gestures/gesture_update.h"
#include "runner/sys/misc_builtins.h"
#include "runner/sys/quobble_builtins.h"
#include "runner/sys/wallpaper/wallpaper_builtins.h"

namespace {

// The room layers: the layer area's hooks file installs the manager behind the rooms and instances
// from its static initialiser; naming it here links that file wherever the whole runner is.
[[maybe_unused]] RoomLayers* (*const g_roomLayers)() = RoomLayerManager::CurrentRoom;
// The cameras behind the rooms' views and the pre-initialisation's camera built-ins: installed by
// the drawing area's camera wiring, linked by naming it.
[[gnu::used]] const CameraHooks& (*const g_cameras)() = Camera_ShellHooks;
// The frame drawing: its file installs Draw_Frame as the frame loop's drawFrame hook.
[[gnu::used]] void (*const g_drawFrame)() = Draw_Frame;
// The layer effects' game, frame and room hooks and their chunk reader: installed by their wiring.
[[gnu::used]] bool (*const g_effects)() = Effects_Wiring;
// The shown virtual keys and the GUI inverse their hit test maps through: installed by their file.
[[gnu::used]] void (*const g_drawVirtualKeys)() = Draw_VirtualKeys;
// The text lines draw_highscore draws: installed by the drawing area's file, linked by naming it.
[[gnu::used]] const InteractionText& (*const g_highscoreText)() = Draw_InteractionText;
// The particle systems' update, room and drawing hooks: installed by the particle area's wiring.
[[gnu::used]] bool (*const g_particles)() = ParticleWiring_Installed;
// The touch gestures: their file installs the update into the mouse pass and their end at game end.
[[gnu::used]] void (*const g_gestures)() = Gesture_Update;
// The debug overlay's frame, input and character hooks: installed by its file.
[[gnu::used]] bool (*const g_debugOverlay)() = DebugOverlay_Wiring;
// The debugger link's hooks (interpreter, error report, dialogs, sockets, frame loop): installed by
// its file; the link stays closed unless opened.
[[gnu::used]] bool (*const g_debugLink)() = DebugLink_Wiring;

// "Misc..": the language's internal built-ins, the JSON and the HTTP built-ins.
void MiscCategory() { MiscFunctions_Register(); }

// "Quobble..": the engine's own built-ins, the other app models' stubs, then the layer built-ins
// (the flex panel built-ins last among them).
void QuobbleCategory() {
    QuobbleFunctions_Init();
    ErrorDialogFunctions_Register();
    RoomLayerManager::RegisterBuiltins();
}

// "Interaction..": the interaction built-ins, then the gesture settings built-ins.
void InteractionCategory() {
    InteractionFunctions_Register();
    Gesture_RegisterBuiltins();
}

// "Buffers..": the byte-buffer built-ins, then the vertex-buffer built-ins.
void BuffersCategory() {
    BufferFunctions_Register();
    VertexFunctions_Init();
}

// "Shaders..": the shader built-ins, then the vertex-format built-ins.
void ShadersCategory() {
    ShaderFunctions_Init();
    VertexFormatFunctions_Init();
}

// "Multiplayer..": the rollback built-ins, then the live wallpaper's.
void MultiplayerCategory() {
    Rollback_RegisterFunctions();
    Wallpaper_RegisterFunctions();
}

constexpr BuiltinCategory kCategories[] = {
    {"HighScore..", HighScore_Load, HighScore_Save},
    {"Game..", GameFunctions_Init},
    {"Math..", MathFunctions_Init},
    {"Graphic..", Graphics_RegisterBuiltins},
    {"File..", FileFunctions_Register, FileFunctions_Free},
    {"Resource..", ResourceFunctions_Init},
    {"Interaction..", InteractionCategory},
    {"3D..", Graphics3DFunctions_Init},
    {"Particle..", ParticleFunctions_Init},
    {"Misc..", MiscCategory},
    {"Time..", TimeFunctions_Init},
    {"DS..", DsFunctions_Init},
    {"Sound..", SoundFunctions_Init},
    {"Physics..", Physics_RegisterBuiltins, Physics_FreeBuiltins},
    {"Gamepad..", Gamepad_RegisterBuiltins, Gamepad_FreeBuiltins},
    {"Buffers..", BuffersCategory},
    {"Networking..", Network_RegisterBuiltins},
    {"Shaders..", ShadersCategory},
    {"Quobble..", QuobbleCategory, QuobbleFunctions_Free},
    {"Multiplayer..", MultiplayerCategory},
};

// The global built-in variable rows after the instance rows, in row order.
constexpr BuiltinVarRegistrar kVariableRows[] = {
    BuiltinVar_RegisterGlobals,
    OS_RegisterBuiltinVariables,
    Rollback_RegisterVariables,
    Wallpaper_RegisterVariables,
};

// The physics world behind the rooms and instances, and the body behind the phy_* rows.
[[maybe_unused]] const bool g_physicsHooksInstalled = Physics_InstallHooks();
[[maybe_unused]] const bool g_physicsRowsAdded = Physics_AddVariableRows();
[[maybe_unused]] const bool g_categoriesInstalled = Builtin_SetCategories(kCategories);
[[maybe_unused]] const bool g_variableRowsInstalled = BuiltinVar_SetRegistrars(kVariableRows);

}  // namespace
