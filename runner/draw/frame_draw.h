#pragma once
// Drawing one frame of the current room: the application surface, the views, the Draw events in
// their fixed order, the layers from the deepest, the GUI pass and the cursor. Draw_Frame is the
// frame loop's drawFrame hook. Main thread only.
#include <cstdint>

#include "runner/core/event_codes.h"
#include "runner/core/rvalue.h"

struct CRoomLayer;

// Draw-space masks of the passes.
constexpr int32_t kMaskRoomAndPort = 3, kMaskGUI = 4;

// In the coordinates of the pass being drawn (room units for a view, GUI units for the GUI pass).
struct CullRect {
    float left, top, right, bottom;  // edges; sprites wholly outside are skipped
};

void Draw_Frame();
// One view's content: its clear, Draw Begin, the layer pass, Draw End.
void Draw_View(const CullRect& cull);
// The layer pass over the current room's layers whose draw space shares a bit with the mask.
void Draw_Layers(const CullRect& cull, int32_t mask);
// One Draw-type event for the instances on the layers of the mask.
void Draw_RunDrawEvent(const CullRect& cull, int32_t type, int32_t number, int32_t mask);
// The Pre-Draw event over every visible layer; with clear, the display is cleared right before the
// first instance's event. True when it was cleared.
bool Draw_RunPreDrawEvent(const CullRect& cull, int32_t type, int32_t number, bool clear);
// View cameras' updates, the published view ports and the view scale.
void Draw_UpdateViews();

// A layer's begin or end script (a method, or a script index; -1 none) run with the layer-script
// instance, the current layer and event saved around it.
void Layer_RunScript(int32_t layerId, const RValue* script, int32_t type, int32_t number);
// "layer_begin" or "layer_end" on the layer's effect when it has a host.
void Layer_CallEffectHook(CRoomLayer* layer, const char* name, int32_t type, int32_t number);
// shader_set with the id unless it is -1; the reset after the layer.
void Draw_SetLayerShader(int32_t shader);
void Draw_ResetLayerShader(int32_t shader);
// The forced layer depth when set, else the layer's depth (clamped).
void Draw_SetLayerDepth(const CRoomLayer* layer);

// Sets the culling rectangle.
void Draw_SetCull(const CullRect& cull);
CullRect Draw_GetCull();
// Frees the application surface and returns the frame state to its start (game restart, tests).
void Draw_ResetFrame();
// Microseconds spent in view clears and the application surface's target pop since the last take.
int64_t Draw_TakeClearAndTargetTime();
