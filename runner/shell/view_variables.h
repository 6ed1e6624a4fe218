#pragma once
// The view rows of the built-in variable table (view_camera, view_visible, view_xport, view_yport,
// view_wport, view_hport, view_surface_id): one field of the current room's view; an index outside
// 0..7 means view 0. Without a room the camera reads 0 and the others -1, and nothing is written.
#include <cstdint>

#include "runner/core/ref_types.h"

class QBObjectBase;
struct RValue;

bool BuiltinVar_Get_view_camera(QBObjectBase* self, int32_t view, RValue* out);
bool BuiltinVar_Get_view_visible(QBObjectBase* self, int32_t view, RValue* out);
bool BuiltinVar_Get_view_xport(QBObjectBase* self, int32_t view, RValue* out);
bool BuiltinVar_Get_view_yport(QBObjectBase* self, int32_t view, RValue* out);
bool BuiltinVar_Get_view_wport(QBObjectBase* self, int32_t view, RValue* out);
bool BuiltinVar_Get_view_hport(QBObjectBase* self, int32_t view, RValue* out);
// A surface reference.
bool BuiltinVar_Get_view_surface_id(QBObjectBase* self, int32_t view, RValue* out);

// Rounded to an integer (visible: the rounded value above 0.5); the ports set the view-changed mark.
bool BuiltinVar_Set_view_camera(QBObjectBase* self, int32_t view, const RValue* value);
bool BuiltinVar_Set_view_visible(QBObjectBase* self, int32_t view, const RValue* value);
bool BuiltinVar_Set_view_xport(QBObjectBase* self, int32_t view, const RValue* value);
bool BuiltinVar_Set_view_yport(QBObjectBase* self, int32_t view, const RValue* value);
bool BuiltinVar_Set_view_wport(QBObjectBase* self, int32_t view, const RValue* value);
bool BuiltinVar_Set_view_hport(QBObjectBase* self, int32_t view, const RValue* value);
// A surface reference or a plain id.
bool BuiltinVar_Set_view_surface_id(QBObjectBase* self, int32_t view, const RValue* value);

// application_surface: the application surface as a surface reference. The surfaces live above the
// shell and install where its id comes from; without them there is none (0xFEEEDEAD).
bool BuiltinVar_Get_application_surface(QBObjectBase* self, int32_t index, RValue* out);
// Returns true so that it can run from a static initialiser.
using AppSurfaceSource = int32_t (*)();
bool ViewVariables_SetAppSurfaceSource(AppSurfaceSource id);
