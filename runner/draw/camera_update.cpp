// A camera's per-frame update (its update script, else following its target) and its scripts.
#include <cmath>

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/method.h"
#include "runner/core/object_table.h"
#include "runner/core/script.h"
#include "runner/core/rvalue_local.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/layers/script_reference.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room.h"

namespace {
bool Live(const CInstance* i) { return i && (i->instanceFlags & INSTANCE_INACTIVE_MASK) == 0; }

// An instance id names that instance; an object index its first live instance in creation order.
CInstance* FindTarget(int32_t target) {
    if (target >= kCameraInstanceTargetBase) {
        CInstance* i = Instance_FindById(target);
        return Live(i) ? i : nullptr;
    }
    CObject* object = Object_FindByIndex(target);
    if (!object) return nullptr;
    for (ObjectInstanceNode* n = object->ownInstances.head; n; n = n->next)
        if (Live(n->instance)) return n->instance;
    return nullptr;
}

// The new position along one axis: inside the border it stays, past it the view moves just enough;
// a border of half the view or more centres on the target.
float Chase(float pos, float size, float half, float border, float target) {
    if (2 * border >= size) return target - half;
    if (pos > target - border) return target - border;
    if (target + border > pos + size) return target + border - size;
    return pos;
}

// The view stays inside the room: never left of 0, and not past the far edge (a view larger than the
// room keeps its far edge at the room's).
float Clamp(float next, float size, bool hasRoom, int roomSize) {
    next = std::max(0.0f, next);
    if (hasRoom && next + size > float(roomSize)) next = float(roomSize) - size;
    return next;
}

// At most `speed` room units per update towards the new position; a negative speed jumps there.
float Limit(float pos, float next, float speed) {
    if (speed < 0) return next;
    if (pos > next && pos - next > speed) next = pos - speed;
    if (next > pos && next - pos > speed) next = pos + speed;
    return next;
}

// event_object is the camera's id while its script runs, whatever way the script leaves.
struct EventObjectScope {
    explicit EventObjectScope(int32_t object) : saved(Event_Current().object) { Event_Current().object = object; }
    ~EventObjectScope() { Event_Current().object = saved; }
    int32_t saved;  // event_object before the script
};
}  // namespace

void CCamera::Follow() {
    CInstance* instance = FindTarget(target);
    if (!instance) return;
    const float x = viewX, y = viewY, w = viewWidth, h = viewHeight;
    const float hw = w * 0.5f, hh = h * 0.5f;
    if (instance->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) instance->ComputeBoundingBox(true);
    const float tx = std::floor(instance->x), ty = std::floor(instance->y);
    float nx = Chase(x, w, hw, borderX, tx), ny = Chase(y, h, hh, borderY, ty);
    const CRoom* room = Room_Current();
    nx = Clamp(nx, w, room != nullptr, room ? room->width : 0);
    ny = Clamp(ny, h, room != nullptr, room ? room->height : 0);
    nx = Limit(x, nx, speedX);
    ny = Limit(y, ny, speedY);
    viewX = nx;
    viewY = ny;
    if (projection.m[11] == 0.0f)
        BuildOrthoMatrices(nx + hw, ny + hh);
    else
        BuildPerspectiveMatrices(nx + hw, ny + hh);
}

void CCamera::Update() {
    if (!RunScript(m_updateScript) && target >= 0) Follow();
    if (viewDirty) RebuildMatrices();
}

bool CCamera::RunScript(const RValue& value) {
    EventObjectScope scope(id);
    CInstance* self = CameraManager::ScriptInstance();
    LocalValue result;
    if (RValue_Kind(&value) == KIND_OBJECT) {
        if (self) Method_TryCallOnSelf(self, result.get(), &value, 0, nullptr);
        return true;
    }
    const int32_t n = Arg_GetInt32(&value, 1, 0);
    if (n == -1) return false;
    if (self) Script_CallById(n >= kFunctionIdScriptBase ? n : n + kFunctionIdScriptBase, self, self, 0, result.get(), nullptr);
    return true;
}

bool CCamera::RunBeginScript() { return RunScript(m_beginScript); }
bool CCamera::RunEndScript() { return RunScript(m_endScript); }

void CCamera::StoreScript(RValue* field, const RValue* value, const char* name) {
    if (!Script_CheckReference(value, name)) return;
    if (RValue_Kind(value) == KIND_OBJECT && !m_proxy) m_proxy = new Camera_GCProxy(this);
    if (m_proxy) GC_PushContext(m_proxy);
    RValue_Release(field);
    RValue_CopyInit(field, value);
    if (m_proxy) GC_PopContext(1);
}

void CCamera::SetBeginScript(const RValue* value) { StoreScript(&m_beginScript, value, "camera_set_begin_script"); }
void CCamera::SetEndScript(const RValue* value) { StoreScript(&m_endScript, value, "camera_set_end_script"); }
void CCamera::SetUpdateScript(const RValue* value) { StoreScript(&m_updateScript, value, "camera_set_update_script"); }
