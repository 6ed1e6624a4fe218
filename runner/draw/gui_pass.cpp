// The GUI pass in window space: instances on GUI-space layers get their ordinary Draw Begin, Draw
// and Draw End here, every other instance its GUI events.
#include "runner/draw/frame_draw.h"
#include "runner/draw/frame_internal.h"
#include "runner/draw/gui_transform.h"
#include "runner/gfx/frame_facts.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/layers/room_layers.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/object_event_lists.h"
#include "runner/shell/room.h"

namespace {
// Whether any step below could run something: a GUI-space layer (its elements, scripts and the
// Draw Begin and End of its instances), an object with a GUI event, or layer scripts, which run
// for the GUI events on the other layers too.
bool HasWork() {
    const CRoom* room = Room_Current();
    if (!room || !room->layers) return false;
    if (LayerScriptInstance_Get()) return true;
    if (Object_AnyEventListOf(kEventDraw, {kDrawGUIBegin, kDrawGUI, kDrawGUIEnd})) return true;
    for (const CRoomLayer* layer = room->layers->last; layer; layer = layer->previous)
        if (layer->drawSpace & kMaskGUI) return true;
    return false;
}
}  // namespace

void Frame_DrawGUIPass() {
    Draw_SetInGUIPass(true);
    // The window-space matrices stay the frame's last even when nothing draws in them.
    Draw_SetupGUIPass();
    if (!HasWork()) {
        Run_ProcessPendingInstances();
        Draw_SetInGUIPass(false);
        return;
    }
    const CullRect gui = Draw_GetCull();
    // Each step: a Draw-type event over the layers of a mask, or (-1) the GUI-space layers' elements;
    // instances created or destroyed by one step are settled before the next.
    const struct {
        int32_t number, mask;
    } events[] = {{kDrawBegin, kMaskGUI}, {kDrawGUIBegin, kMaskRoomAndPort}, {-1, kMaskGUI},
                  {kDrawGUI, kMaskRoomAndPort}, {kDrawEnd, kMaskGUI}, {kDrawGUIEnd, kMaskRoomAndPort}};
    for (const auto& e : events) {
        if (e.number < 0)
            Draw_Layers(gui, e.mask);
        else
            Draw_RunDrawEvent(gui, kEventDraw, e.number, e.mask);
        Run_ProcessPendingInstances();
    }
    Draw_SetInGUIPass(false);
}
