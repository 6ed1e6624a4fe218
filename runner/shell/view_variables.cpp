/*
 * Reads and writes single fields of the current room's views for the built-in variable table. The
 * view accessors go through ViewOf, which finds the room and bounds the index, and the port
 * variables share one getter and one setter that take a pointer to the field. View setters return
 * true even when there is no room to write to. The application surface does not depend on a room:
 * its id comes from a function kept in the shell's hooks.
 */
#include "runner/shell/view_variables.h"

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/ref_types.h"
#include "runner/gfx/view.h"
#include "runner/shell/room.h"
#include "runner/shell/shell_state.h"

namespace {

RoomView* ViewOf(int32_t view) {
    CRoom* room = Room_Current();
    if (!room) return nullptr;
    // The fallback keeps the index inside the array: -1 and kRoomViewCount both give view 0.
    return &room->views[view >= 0 && view < kRoomViewCount ? view : 0];
}

bool GetPort(int32_t view, RValue* out, int32_t RoomView::*field) {
    const RoomView* v = ViewOf(view);
    return BuiltinVar_OutNumber(out, v ? v->*field : -1);
}

bool SetPort(int32_t view, const RValue* value, int32_t RoomView::*field) {
    RoomView* v = ViewOf(view);
    if (!v) return true;
    v->*field = int32_t(BuiltinVar_Rounded(value));
    // Marked even when the port keeps its value; the camera, visibility and surface setters do not
    // do this.
    GR_Matrix_MarkChanged();
    return true;
}
}  // namespace

bool BuiltinVar_Get_view_camera(QBObjectBase*, int32_t view, RValue* out) {
    const RoomView* v = ViewOf(view);
    return BuiltinVar_OutNumber(out, v ? v->camera : 0);
}
bool BuiltinVar_Get_view_visible(QBObjectBase*, int32_t view, RValue* out) {
    const RoomView* v = ViewOf(view);
    return BuiltinVar_OutNumber(out, v ? (v->visible ? 1 : 0) : -1);
}
bool BuiltinVar_Get_view_xport(QBObjectBase*, int32_t view, RValue* out) { return GetPort(view, out, &RoomView::portX); }
bool BuiltinVar_Get_view_yport(QBObjectBase*, int32_t view, RValue* out) { return GetPort(view, out, &RoomView::portY); }
bool BuiltinVar_Get_view_wport(QBObjectBase*, int32_t view, RValue* out) { return GetPort(view, out, &RoomView::portWidth); }
bool BuiltinVar_Get_view_hport(QBObjectBase*, int32_t view, RValue* out) { return GetPort(view, out, &RoomView::portHeight); }
// Without a room no view holds a surface: -1.
bool BuiltinVar_Get_view_surface_id(QBObjectBase*, int32_t view, RValue* out) {
    const RoomView* v = ViewOf(view);
    return v ? BuiltinVar_OutRef(out, kRefTypeSurface, v->surface) : BuiltinVar_OutNumber(out, -1);
}

bool BuiltinVar_Set_view_camera(QBObjectBase*, int32_t view, const RValue* value) {
    if (RoomView* v = ViewOf(view)) v->camera = int32_t(BuiltinVar_Rounded(value));
    return true;
}
bool BuiltinVar_Set_view_visible(QBObjectBase*, int32_t view, const RValue* value) {
    if (RoomView* v = ViewOf(view)) v->visible = BuiltinVar_AsFlag(value);
    return true;
}
bool BuiltinVar_Set_view_xport(QBObjectBase*, int32_t view, const RValue* v) { return SetPort(view, v, &RoomView::portX); }
bool BuiltinVar_Set_view_yport(QBObjectBase*, int32_t view, const RValue* v) { return SetPort(view, v, &RoomView::portY); }
bool BuiltinVar_Set_view_wport(QBObjectBase*, int32_t view, const RValue* v) { return SetPort(view, v, &RoomView::portWidth); }
bool BuiltinVar_Set_view_hport(QBObjectBase*, int32_t view, const RValue* v) { return SetPort(view, v, &RoomView::portHeight); }
bool BuiltinVar_Set_view_surface_id(QBObjectBase*, int32_t view, const RValue* value) {
    RoomView* v = ViewOf(view);
    if (!v) return true;
    // A reference holds its id in the low 32 bits, so the cast drops the upper half:
    // 0x0000000500000003 gives 3. Other kinds are converted as numbers.
    v->surface = RValue_Kind(value) == KIND_REF ? int32_t(uint32_t(value->i64)) : RValue_ToInt32(value);
    return true;
}

bool ViewVariables_SetAppSurfaceSource(AppSurfaceSource id) {
    // Stores the function, not an id, so each read of application_surface asks for the current
    // one.
    Shell_State().hooks.appSurface = id;
    return true;
}

bool BuiltinVar_Get_application_surface(QBObjectBase*, int32_t, RValue* out) {
    return BuiltinVar_OutRef(out, kRefTypeSurface, Shell_State().hooks.appSurface ? Shell_State().hooks.appSurface() : int32_t(0xFEEEDEAD));
}
