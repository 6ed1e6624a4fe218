#include "runner/draw/app_surface_direct.h"

#include "runner/core/draw_state.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue.h"
#include "runner/core/sprite_facts.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/app_surface_switches.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/surface.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/input/dialog_form.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/layers/room_layers.h"
#include "runner/shell/object_event_lists.h"
#include "runner/shell/room.h"
#include "runner/core/core_state.h"

namespace {
AppSurfaceDirectState& DirectRecord() { return DrawArea_State().direct; }

bool AnyInstanceHas(int32_t number) {
    for (int32_t index : Object_EventList(kEventDraw, number))
        if (const CObject* o = Object_FindByIndex(index); o && o->ownInstances.count > 0) return true;
    return false;
}

// Whatever could draw into the window besides the room: the events drawn outside it, layer scripts
// and effects (they run in every pass), layers in window space, the cursor sprite, an open form.
bool OthersMayDraw() {
    if (Object_AnyEventListOf(kEventDraw, {kDrawPre, kDrawPost, kDrawGUIBegin, kDrawGUI, kDrawGUIEnd}))
        for (int32_t number : {kDrawPre, kDrawPost, kDrawGUIBegin, kDrawGUI, kDrawGUIEnd})
            if (AnyInstanceHas(number)) return true;
    if (LayerScriptInstance_Get() || Sprite_Exists(Draw_CursorSprite()) || WindowForm_Current()) return true;
    const CRoom* room = Room_Current();
    if (!room || !room->layers) return false;
    for (const CRoomLayer* l = room->layers->first; l; l = l->next) {
        if (!l->visible) continue;
        if ((l->drawSpace & kMaskGUI) != 0) return true;
        if (RValue_Kind(&l->effect) != KIND_UNDEFINED && l->effectEnabled) return true;
    }
    return false;
}

// The surface takes what the frame's own target holds: the last room.
void GiveSurfaceTheRoom() {
    DirectRecord().stale = false;
    const CSurface* s = GR_Surface_Get(AppSurface_Id());
    if (s) GR_D3D_CopyFrameInto(GR_Texture_GetResident(s->texture));
}

// Only where the device pays for each target, the copy would be 1:1 over the whole window, game code
// never got the id and nothing else may draw in the window.
bool Allowed(int width, int height) {
    const GpuDevice* device = GR_D3D_Device();
    if (!device || !device->PrefersFewerTargets() || DirectRecord().handedOut) return false;
    if (!Draw_AppSurfaceSwitches().drawEnabled) return false;
    const CSurface* s = GR_Surface_Get(AppSurface_Id());
    if (!s || s->width != width || s->height != height || !GR_D3D_FrameIs(width, height)) return false;
    return !OthersMayDraw();
}
}  // namespace

bool AppSurfaceDirect_Begin(int windowWidth, int windowHeight) {
    AppSurfaceDirectState& d = DirectRecord();
    d.direct = Allowed(windowWidth, windowHeight);
    if (!d.direct && d.stale) GiveSurfaceTheRoom();
    // Coming from the surface: the frame starts from what the surface holds, as the room would
    // have, not from what was drawn over it in the window.
    if (d.direct && !d.stale) {
        const float depth = Core_State().draw.depth;
        Core_State().draw.depth = 0;
        Draw_AppSurfaceToWindow(AppSurface_Id(), 0, 0, float(windowWidth), float(windowHeight), {.prepare = true});
        Core_State().draw.depth = depth;
    }
    d.inRoom = d.direct;
    return d.direct;
}

bool AppSurfaceDirect_Active() { return DirectRecord().inRoom; }

void AppSurfaceDirect_EndRoom() {
    AppSurfaceDirectState& d = DirectRecord();
    if (!d.direct) return;
    d.inRoom = false;
    d.stale = true;
    if (d.handedOut || OthersMayDraw()) GiveSurfaceTheRoom();
}

void AppSurfaceDirect_NoteHandedOut() {
    AppSurfaceDirectState& d = DirectRecord();
    if (d.handedOut) return;
    d.handedOut = true;
    if (d.stale && !d.inRoom) GiveSurfaceTheRoom();
}

void AppSurfaceDirect_Reset() { DirectRecord() = AppSurfaceDirectState{}; }
