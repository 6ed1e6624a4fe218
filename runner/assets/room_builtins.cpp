// Room built-ins: a room definition's size, persistence, background colour, views and placed
// instances, and rooms added, duplicated and overwritten at run time.
#include "runner/assets/resource_args.h"
#include "runner/assets/resource_families.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/shell/room.h"

namespace {

constexpr uint32_t kRoomRef = AssetRefType(ASSET_ROOM);

// The room an argument names (a reference or an index); the reader reports a bad one unless told.
// These built-ins change the room's definition: the room as it starts next time, not the running one.
int32_t RoomArg(const RValue* args, int argc, int i = 0, RefArgCheck check = {}) {
    return Arg_GetRefIndex(args, argc, i, kRoomRef, Room_Count(), nullptr, check);
}
CRoom* RoomOf(const RValue* args, int argc) { return Room_Get(RoomArg(args, argc)); }

// The view that argument 1 names (0..7 taken as unsigned); null for any other value or no room.
RoomView* ViewOf(CRoom* room, const RValue* args, int argc) {
    const uint32_t view = uint32_t(Arg_GetInt32(args, argc, 1));
    return room && view < uint32_t(kRoomViewCount) ? &room->views[view] : nullptr;
}

BUILTIN_HANDLER(F_RoomExists) {
    RValue_AssignReal(result, Room_Exists(RoomArg(args, argc, 0, {.allowInvalid = true, .quiet = true})) ? 1 : 0);
}
BUILTIN_HANDLER(F_RoomGetName) {
    RValue_AssignString(result, Room_GetName(RoomArg(args, argc, 0, {.allowInvalid = true})));
}

BUILTIN_HANDLER(F_RoomSetWidth) {
    if (CRoom* r = RoomOf(args, argc)) r->width = Arg_GetInt32(args, argc, 1);
}
BUILTIN_HANDLER(F_RoomSetHeight) {
    if (CRoom* r = RoomOf(args, argc)) r->height = Arg_GetInt32(args, argc, 1);
}
BUILTIN_HANDLER(F_RoomSetPersistent) {
    if (CRoom* r = RoomOf(args, argc)) r->persistent = Arg_GetBool(args, argc, 1);
}
// room_set_background_colour(room, colour, show).
BUILTIN_HANDLER(F_RoomSetBackgroundColour) {
    CRoom* r = RoomOf(args, argc);
    if (!r) return;
    r->colour = uint32_t(Arg_GetInt32(args, argc, 1));
    r->showColour = Arg_GetBool(args, argc, 2);
}
BUILTIN_HANDLER(F_RoomSetViewEnabled) {
    if (CRoom* r = RoomOf(args, argc)) r->viewsEnabled = Arg_GetBool(args, argc, 1);
}

// room_set_viewport(room, view, visible, x, y, w, h).
BUILTIN_HANDLER(F_RoomSetViewport) {
    RoomView* v = ViewOf(RoomOf(args, argc), args, argc);
    if (!v) return;
    v->visible = Arg_GetBool(args, argc, 2);
    v->portX = Arg_GetInt32(args, argc, 3);
    v->portY = Arg_GetInt32(args, argc, 4);
    v->portWidth = Arg_GetInt32(args, argc, 5);
    v->portHeight = Arg_GetInt32(args, argc, 6);
}

// [visible, x, y, w, h] of the view; zeros for a bad room or view.
BUILTIN_HANDLER(F_RoomGetViewport) {
    const RoomView* v = ViewOf(RoomOf(args, argc), args, argc);
    if (!v) {
        RValue_MakeRealArray(result, {0, 0, 0, 0, 0});
        return;
    }
    RValue_MakeRealArray(result, {v->visible ? 1.0 : 0.0, double(v->portX), double(v->portY), double(v->portWidth),
                                  double(v->portHeight)});
}

BUILTIN_HANDLER(F_RoomGetCamera) {
    const RoomView* v = ViewOf(RoomOf(args, argc), args, argc);
    RValue_AssignReal(result, v ? v->camera : -1);
}
BUILTIN_HANDLER(F_RoomSetCamera) {
    if (RoomView* v = ViewOf(RoomOf(args, argc), args, argc)) v->camera = Arg_GetInt32(args, argc, 2);
}

BUILTIN_HANDLER(F_RoomAdd) { RValue_AssignReal(result, Room_Add()); }

BUILTIN_HANDLER(F_RoomDuplicate) {
    const int32_t source = RoomArg(args, argc);
    const int32_t index = Room_Exists(source) ? Room_Duplicate(source) : -1;
    if (const CRoom* copy = Room_Get(index))
        // The copy keeps its cameras when the running room's cloned cameras are let go.
        for (const RoomView& v : copy->views)
            if (v.camera != -1)
                if (CCamera* c = CameraManager::GetCamera(v.camera)) c->roomOwned = false;
    RValue_AssignReal(result, index);
}

BUILTIN_HANDLER(F_RoomAssign) {
    const int32_t target = RoomArg(args, argc, 0);
    const int32_t source = RoomArg(args, argc, 1);
    if (!Room_Assign(target, source)) Error_RaiseText("Error assigning a room.");
}

// room_instance_add(room, x, y, object): an instance placed in the definition; its id, or -1.
BUILTIN_HANDLER(F_RoomInstanceAdd) {
    CRoom* r = RoomOf(args, argc);
    const int32_t id = r ? r->AddTile(Arg_GetFloat(args, argc, 1), Arg_GetFloat(args, argc, 2),
                                      Arg_GetInt32(args, argc, 3))
                         : -1;
    Resource_AssignRef(result, kRefTypeInstance, id);
}

// Every placed instance of the definition goes.
BUILTIN_HANDLER(F_RoomInstanceClear) {
    if (CRoom* r = RoomOf(args, argc)) r->ClearInstanceDefs();
}

constexpr NamedHandler kRows[] = {
    {"room_exists", F_RoomExists},
    {"room_get_name", F_RoomGetName},
    {"room_set_width", F_RoomSetWidth},
    {"room_set_height", F_RoomSetHeight},
    {"room_set_persistent", F_RoomSetPersistent},
    {"room_set_background_color", F_RoomSetBackgroundColour},
    {"room_set_background_colour", F_RoomSetBackgroundColour},
    {"room_set_viewport", F_RoomSetViewport},
    {"room_get_viewport", F_RoomGetViewport},
    {"room_set_view_enabled", F_RoomSetViewEnabled},
    {"room_get_camera", F_RoomGetCamera},
    {"room_set_camera", F_RoomSetCamera},
    {"room_add", F_RoomAdd},
    {"room_duplicate", F_RoomDuplicate},
    {"room_assign", F_RoomAssign},
    {"room_instance_add", F_RoomInstanceAdd},
    {"room_instance_clear", F_RoomInstanceClear},
};

}  // namespace

std::span<const NamedHandler> RoomBuiltins() { return kRows; }
