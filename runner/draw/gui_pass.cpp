// The GUI pass in window space: instances on GUI-space layers get their ordinary Draw Begin, Draw
// and Draw End here, every other instance its GUI events.
#include "runner/draw/frame_draw.h"
#include "runner/draw/frame_internal.h"
#include "runner/draw/gui_transform.h"
#include "runner/gfx/frame_facts.h"
#include "runner/shell/event_passes.h"

void Frame_DrawGUIPass() {
    Draw_SetInGUIPass(true);
    Draw_SetupGUIPass();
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
