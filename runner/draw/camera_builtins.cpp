// The camera_* and view_* built-ins: thin handlers over the camera table and the current room's
// views.
#include "runner/draw/camera_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/gfx/gfx3d_builtins_values.h"
#include "runner/shell/view_variables.h"

namespace {

// Every camera_* built-in answers -1 unless it says otherwise; a wrong count is an error.
bool CountIs(RValue* result, int argc, int expected) {
    // The -1 is written before the count is tested, so a handler that leaves early, on a bad count
    // or a missing camera, has already given its answer.
    RValue_AssignReal(result, -1);
    if (argc == expected) return true;
    Error_Raise("%s() - wrong number of arguments", Builtin_CurrentName());
    return false;
}

// The camera of argument 0 after the count check; null when either fails.
CCamera* CameraArg(RValue* result, int argc, RValue* args, int expected) {
    // A wrong count raises an error, but an id without a camera raises none here: the caller sees
    // null, returns, and the -1 stands.
    if (!CountIs(result, argc, expected)) return nullptr;
    return CameraManager::GetCamera(Arg_GetInt32(args, argc, 0));
}

// The 16 entries of an array argument in row-major order; false (after the error) otherwise.
bool MatrixArg(const RValue* args, int i, Matrix* out) {
    // The argument is read without looking at argc, so the caller must have checked the count
    // first, as SetMatrix does through CameraArg.
    const RValue* v = &args[i];
    if (RValue_Kind(v) != KIND_ARRAY || !v->arr) {
        Error_Raise("%s() - array invalid (has it been created properly?)", Builtin_CurrentName());
        return false;
    }
    if (v->arr->length != 16) {
        Error_Raise("%s() - must be 16 entries in array", Builtin_CurrentName());
        return false;
    }
    // Entry k goes to m[k], four to a row, so entry 11 is the last of the third row: the
    // perspective term RebuildMatrices tests to choose between orthographic and perspective.
    // Script reals are narrowed to float.
    for (int k = 0; k < 16; ++k) out->m[k] = float(RValue_ToReal(&v->arr->elements[k]));
    return true;
}

BUILTIN_HANDLER(F_CameraCreate) {
    RValue_AssignReal(result, -1);
    if (argc != 0) {
        Error_Raise("camera_create() - doesn't take any arguments");
        return;
    }
    // The handler sets nothing on the new camera. Its rectangle and matrices wait for the other
    // built-ins.
    RValue_AssignReal(result, CameraManager::CreateCamera()->id);
}

BUILTIN_HANDLER(F_CameraCreateView) {
    RValue_AssignReal(result, -1);
    // Four is the least, not the exact count, so CountIs does not fit here. Arguments 4 to 9 are
    // optional by position: a call with six gives angle and target, while the speeds fall back to
    // -1 (unlimited) and the borders to 0.
    if (argc < 4) {
        Error_Raise("camera_create_view() - must have at least 4 arguments");
        return;
    }
    auto optional = [&](int i, double fallback) { return i < argc ? Arg_GetReal(args, argc, i) : fallback; };
    CCamera* camera = CameraManager::CreateCamera();
    camera->viewX = Arg_GetFloat(args, argc, 0);
    camera->viewY = Arg_GetFloat(args, argc, 1);
    camera->viewWidth = Arg_GetFloat(args, argc, 2);
    camera->viewHeight = Arg_GetFloat(args, argc, 3);
    camera->angle = float(optional(4, 0));
    // Without a sixth argument the target is -1, which follows nothing.
    camera->target = argc > 5 ? Arg_GetInt32(args, argc, 5) : -1;
    camera->speedX = float(optional(6, -1));
    camera->speedY = float(optional(7, -1));
    camera->borderX = float(optional(8, 0));
    camera->borderY = float(optional(9, 0));
    // The fields above were written directly, without marking the view dirty, so the matrices are
    // built here. Otherwise they would not match the rectangle until a later change marked it.
    // With x 100 and width 640 the view is centred on x 420.
    camera->RebuildMatrices();
    RValue_AssignReal(result, camera->id);
}

BUILTIN_HANDLER(F_CameraDestroy) {
    CCamera* camera = CameraArg(result, argc, args, 1);
    if (!camera) return;
    // The active camera is cleared before the destruction, so the active slot does not go on
    // naming a camera that is about to go. The answer is -1 after a successful destroy too.
    if (CameraManager::GetActiveCamera() == camera) CameraManager::SetActiveCamera(-1);
    CameraManager::DestroyCamera(camera->id);
}

BUILTIN_HANDLER(F_CameraApply) {
    // A pending move or resize is built inside ApplyMatrices before the device gets the matrices.
    // The camera's begin and end scripts are not run on this path.
    if (CCamera* camera = CameraArg(result, argc, args, 1)) camera->ApplyMatrices();
}

BUILTIN_HANDLER(F_CameraCopyTransforms) {
    if (!CountIs(result, argc, 2)) return;
    CCamera* to = CameraManager::GetCamera(Arg_GetInt32(args, argc, 0));
    CCamera* from = CameraManager::GetCamera(Arg_GetInt32(args, argc, 1));
    // A missing camera is an error here, unlike the quiet -1 from the handlers that use CameraArg.
    // When both are missing, the destination is the one reported.
    if (!to) return Error_Raise("camera_copy_transforms() - camera to copy to doesn't exist");
    if (!from) return Error_Raise("camera_copy_transforms() - camera to copy from doesn't exist");
    if (to == from) return Error_Raise("camera_copy_transforms() - source and destination cameras are the same");
    to->viewX = from->viewX;
    to->viewY = from->viewY;
    to->viewWidth = from->viewWidth;
    to->viewHeight = from->viewHeight;
    to->speedX = from->speedX;
    to->speedY = from->speedY;
    to->borderX = from->borderX;
    to->borderY = from->borderY;
    to->angle = from->angle;
    // The setters are used instead of plain assignment because they also bring the inverses, the
    // combined matrix and the 2D flag of the destination into step. The combined matrix is final
    // after the second call. Target and scripts are not copied.
    to->SetViewMat(from->view);
    to->SetProjMat(from->projection);
}

BUILTIN_HANDLER(F_CameraGetActive) {
    const CCamera* camera = CameraManager::GetActiveCamera();
    RValue_AssignReal(result, camera ? camera->id : -1);
}

BUILTIN_HANDLER(F_CameraGetDefault) {
    // The stored id is looked up instead of being returned directly, so an id that no longer finds
    // a camera answers -1.
    const CCamera* camera = CameraManager::GetCamera(CameraManager::FrameCameraId());
    RValue_AssignReal(result, camera ? camera->id : -1);
}

BUILTIN_HANDLER(F_CameraSetDefault) {
    // An id without a camera leaves the current default in place. This handler writes nothing to
    // the result.
    if (const CCamera* camera = CameraManager::GetCamera(Arg_GetInt32(args, argc, 0)))
        CameraManager::SetFrameCameraId(camera->id);
}

void SetMatrix(RValue* result, int argc, RValue* args, void (CCamera::*set)(const Matrix&)) {
    CCamera* camera = CameraArg(result, argc, args, 2);
    // The array is examined after the camera is found, so a bad array given with an unknown camera
    // raises no array error.
    Matrix m;
    if (!camera || !MatrixArg(args, 1, &m)) return;
    // A pending rebuild must run before the set. If it stayed pending, the next update or apply
    // would build both matrices from the rectangle and overwrite the one given here, for example
    // when a script calls camera_set_view_pos and then camera_set_view_mat. Moving the view after
    // the set does replace the matrix in that way.
    if (camera->IsViewDirty()) camera->RebuildMatrices();
    (camera->*set)(m);
}
BUILTIN_HANDLER(F_CameraSetViewMat) { SetMatrix(result, argc, args, &CCamera::SetViewMat); }
BUILTIN_HANDLER(F_CameraSetProjMat) { SetMatrix(result, argc, args, &CCamera::SetProjMat); }

// For the three script setters the value is passed on as it came, not turned into a number, so a
// method arrives as an object. The camera's own setters check it.
BUILTIN_HANDLER(F_CameraSetUpdateScript) {
    if (CCamera* camera = CameraArg(result, argc, args, 2)) camera->SetUpdateScript(&args[1]);
}
BUILTIN_HANDLER(F_CameraSetBeginScript) {
    if (CCamera* camera = CameraArg(result, argc, args, 2)) camera->SetBeginScript(&args[1]);
}
BUILTIN_HANDLER(F_CameraSetEndScript) {
    if (CCamera* camera = CameraArg(result, argc, args, 2)) camera->SetEndScript(&args[1]);
}

// Two float fields from arguments 1 and 2; moving or sizing the view marks it dirty.
void SetPair(RValue* result, int argc, RValue* args, float CCamera::*a, float CCamera::*b, bool dirty) {
    // The expected count of 3 is the camera id plus the two values.
    CCamera* camera = CameraArg(result, argc, args, 3);
    if (!camera) return;
    camera->*a = Arg_GetFloat(args, argc, 1);
    camera->*b = Arg_GetFloat(args, argc, 2);
    // The rebuild is put off, so setting position and then size costs one rebuild, at the next
    // update, apply or matrix access, instead of two.
    if (dirty) camera->viewDirty = true;
}
BUILTIN_HANDLER(F_CameraSetViewPos) { SetPair(result, argc, args, &CCamera::viewX, &CCamera::viewY, true); }
BUILTIN_HANDLER(F_CameraSetViewSize) { SetPair(result, argc, args, &CCamera::viewWidth, &CCamera::viewHeight, true); }
// Speed and border steer how following moves the rectangle and do not enter the matrices, so these
// two leave the view as it is.
BUILTIN_HANDLER(F_CameraSetViewSpeed) { SetPair(result, argc, args, &CCamera::speedX, &CCamera::speedY, false); }
BUILTIN_HANDLER(F_CameraSetViewBorder) { SetPair(result, argc, args, &CCamera::borderX, &CCamera::borderY, false); }

BUILTIN_HANDLER(F_CameraSetViewAngle) {
    CCamera* camera = CameraArg(result, argc, args, 2);
    if (!camera) return;
    camera->angle = Arg_GetFloat(args, argc, 1);
    // The view matrix is turned by this angle, so it has to be rebuilt just as after a move.
    camera->viewDirty = true;
}

BUILTIN_HANDLER(F_CameraSetViewTarget) {
    // The number is stored without a lookup, and nothing is marked dirty: a new target affects the
    // matrices once following moves the rectangle.
    if (CCamera* camera = CameraArg(result, argc, args, 2)) camera->target = Arg_GetInt32(args, argc, 1);
}

BUILTIN_HANDLER(F_CameraGetViewMat) {
    CCamera* camera = CameraArg(result, argc, args, 1);
    if (!camera) return;
    // A script that moves the camera and reads the matrix straight afterwards gets the matrix for
    // the new position.
    if (camera->IsViewDirty()) camera->RebuildMatrices();
    Gfx3D_SetMatrixResult(result, camera->GetViewMat());
}

BUILTIN_HANDLER(F_CameraGetProjMat) {
    CCamera* camera = CameraArg(result, argc, args, 1);
    if (!camera) return;
    if (camera->IsViewDirty()) camera->RebuildMatrices();
    // The projection is returned as the device takes it, with entries 1, 5, 9 and 13 negated: a
    // stored 0.004 in entry 5 reads back as -0.004.
    Gfx3D_SetMatrixResult(result, camera->DeviceProjection());
}

void GetScript(RValue* result, int argc, RValue* args, const RValue& (CCamera::*get)() const) {
    // The whole value is assigned, so a method comes back as a method. A camera without the script
    // gives the stored number -1, the same answer as for a missing camera.
    if (const CCamera* camera = CameraArg(result, argc, args, 1)) RValue_Assign(result, &(camera->*get)());
}
BUILTIN_HANDLER(F_CameraGetUpdateScript) { GetScript(result, argc, args, &CCamera::UpdateScript); }
BUILTIN_HANDLER(F_CameraGetBeginScript) { GetScript(result, argc, args, &CCamera::BeginScript); }
BUILTIN_HANDLER(F_CameraGetEndScript) { GetScript(result, argc, args, &CCamera::EndScript); }

void GetField(RValue* result, int argc, RValue* args, float CCamera::*field) {
    // No rebuild is needed here, because the fields hold the newest values even while the matrices
    // are out of date. They are floats, so a 0.1 set by a script reads back as about 0.1000000015.
    if (const CCamera* camera = CameraArg(result, argc, args, 1)) RValue_AssignReal(result, camera->*field);
}
BUILTIN_HANDLER(F_CameraGetViewX) { GetField(result, argc, args, &CCamera::viewX); }
BUILTIN_HANDLER(F_CameraGetViewY) { GetField(result, argc, args, &CCamera::viewY); }
BUILTIN_HANDLER(F_CameraGetViewWidth) { GetField(result, argc, args, &CCamera::viewWidth); }
BUILTIN_HANDLER(F_CameraGetViewHeight) { GetField(result, argc, args, &CCamera::viewHeight); }
BUILTIN_HANDLER(F_CameraGetViewSpeedX) { GetField(result, argc, args, &CCamera::speedX); }
BUILTIN_HANDLER(F_CameraGetViewSpeedY) { GetField(result, argc, args, &CCamera::speedY); }
BUILTIN_HANDLER(F_CameraGetViewBorderX) { GetField(result, argc, args, &CCamera::borderX); }
BUILTIN_HANDLER(F_CameraGetViewBorderY) { GetField(result, argc, args, &CCamera::borderY); }
BUILTIN_HANDLER(F_CameraGetViewAngle) { GetField(result, argc, args, &CCamera::angle); }

BUILTIN_HANDLER(F_CameraGetViewTarget) {
    const CCamera* camera = CameraArg(result, argc, args, 1);
    // A negative target means nothing is followed and goes out as the plain stored number. For a
    // missing camera the -1 from CameraArg is kept.
    if (!camera || camera->target < 0) {
        if (camera) RValue_AssignReal(result, camera->target);
        return;
    }
    // From 0 up the target goes out as a reference of the instance type instead of a plain number.
    BuiltinVar_OutRef(result, kRefTypeInstance, camera->target);
}

// The view_* built-ins read and write exactly what the view variables do.
using ViewGetter = bool (*)(QBObjectBase*, int32_t, RValue*);
using ViewSetter = bool (*)(QBObjectBase*, int32_t, const RValue*);

// Taking the getter as a template argument gives each built-in a handler of its own with the
// ordinary signature. The view number serves as the variable's array index, and the getter's bool
// is not used.
template <ViewGetter get>
BUILTIN_HANDLER(F_ViewGet) {
    get(self, Arg_GetInt32(args, argc, 0), result);
}

template <ViewSetter set>
BUILTIN_HANDLER(F_ViewSet) {
    // The setters take an RValue, so one is built holding the argument converted to a real. They
    // therefore see a plain number whatever kind the script passed.
    RValue value;
    value.real = Arg_GetReal(args, argc, 1);
    value.flags = 0;
    value.kind = KIND_NUMBER;
    set(self, Arg_GetInt32(args, argc, 0), &value);
}

BUILTIN_HANDLER(F_ViewSetSurfaceId) {
    const int32_t view = Arg_GetInt32(args, argc, 0);
    // Here the argument itself is handed over, so its kind reaches the setter unchanged, which the
    // conversion in F_ViewSet would lose. Without a second argument nothing is set.
    if (argc > 1) BuiltinVar_Set_view_surface_id(self, view, &args[1]);
}

}  // namespace

// The last number of a row should agree with the count its handler expects. For camera_create_view
// it is the minimum of 4, since the handler accepts more.
void Camera_RegisterBuiltins() {
    Builtin_Register("camera_create", F_CameraCreate, 0);
    Builtin_Register("camera_create_view", F_CameraCreateView, 4);
    Builtin_Register("camera_destroy", F_CameraDestroy, 1);
    Builtin_Register("camera_apply", F_CameraApply, 1);
    Builtin_Register("camera_copy_transforms", F_CameraCopyTransforms, 2);
    Builtin_Register("camera_get_active", F_CameraGetActive, 0);
    Builtin_Register("camera_get_default", F_CameraGetDefault, 0);
    Builtin_Register("camera_set_default", F_CameraSetDefault, 1);
    Builtin_Register("camera_set_view_mat", F_CameraSetViewMat, 2);
    Builtin_Register("camera_set_proj_mat", F_CameraSetProjMat, 2);
    Builtin_Register("camera_set_update_script", F_CameraSetUpdateScript, 2);
    Builtin_Register("camera_set_begin_script", F_CameraSetBeginScript, 2);
    Builtin_Register("camera_set_end_script", F_CameraSetEndScript, 2);
    Builtin_Register("camera_set_view_pos", F_CameraSetViewPos, 3);
    Builtin_Register("camera_set_view_size", F_CameraSetViewSize, 3);
    Builtin_Register("camera_set_view_speed", F_CameraSetViewSpeed, 3);
    Builtin_Register("camera_set_view_border", F_CameraSetViewBorder, 3);
    Builtin_Register("camera_set_view_angle", F_CameraSetViewAngle, 2);
    Builtin_Register("camera_set_view_target", F_CameraSetViewTarget, 2);
    Builtin_Register("camera_get_view_mat", F_CameraGetViewMat, 1);
    Builtin_Register("camera_get_proj_mat", F_CameraGetProjMat, 1);
    Builtin_Register("camera_get_update_script", F_CameraGetUpdateScript, 1);
    Builtin_Register("camera_get_begin_script", F_CameraGetBeginScript, 1);
    Builtin_Register("camera_get_end_script", F_CameraGetEndScript, 1);
    Builtin_Register("camera_get_view_x", F_CameraGetViewX, 1);
    Builtin_Register("camera_get_view_y", F_CameraGetViewY, 1);
    Builtin_Register("camera_get_view_width", F_CameraGetViewWidth, 1);
    Builtin_Register("camera_get_view_height", F_CameraGetViewHeight, 1);
    Builtin_Register("camera_get_view_speed_x", F_CameraGetViewSpeedX, 1);
    Builtin_Register("camera_get_view_speed_y", F_CameraGetViewSpeedY, 1);
    Builtin_Register("camera_get_view_border_x", F_CameraGetViewBorderX, 1);
    Builtin_Register("camera_get_view_border_y", F_CameraGetViewBorderY, 1);
    Builtin_Register("camera_get_view_angle", F_CameraGetViewAngle, 1);
    Builtin_Register("camera_get_view_target", F_CameraGetViewTarget, 1);
    // Each row from here names the view variable's accessor as the template argument, so variable
    // and built-in share one implementation.
    Builtin_Register("view_get_camera", F_ViewGet<BuiltinVar_Get_view_camera>, 1);
    Builtin_Register("view_get_visible", F_ViewGet<BuiltinVar_Get_view_visible>, 1);
    Builtin_Register("view_get_xport", F_ViewGet<BuiltinVar_Get_view_xport>, 1);
    Builtin_Register("view_get_yport", F_ViewGet<BuiltinVar_Get_view_yport>, 1);
    Builtin_Register("view_get_wport", F_ViewGet<BuiltinVar_Get_view_wport>, 1);
    Builtin_Register("view_get_hport", F_ViewGet<BuiltinVar_Get_view_hport>, 1);
    Builtin_Register("view_get_surface_id", F_ViewGet<BuiltinVar_Get_view_surface_id>, 1);
    Builtin_Register("view_set_camera", F_ViewSet<BuiltinVar_Set_view_camera>, 2);
    Builtin_Register("view_set_visible", F_ViewSet<BuiltinVar_Set_view_visible>, 2);
    Builtin_Register("view_set_xport", F_ViewSet<BuiltinVar_Set_view_xport>, 2);
    Builtin_Register("view_set_yport", F_ViewSet<BuiltinVar_Set_view_yport>, 2);
    Builtin_Register("view_set_wport", F_ViewSet<BuiltinVar_Set_view_wport>, 2);
    Builtin_Register("view_set_hport", F_ViewSet<BuiltinVar_Set_view_hport>, 2);
    Builtin_Register("view_set_surface_id", F_ViewSetSurfaceId, 2);
}
