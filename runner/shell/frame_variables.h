#pragma once
// The frame drawing's rows of the built-in variable table: view_current (read-only, the view being
// drawn) and cursor_sprite (the sprite drawn at the mouse, rounded; -1 none).
#include <cstdint>

class QBObjectBase;
struct RValue;

bool BuiltinVar_Get_view_current(QBObjectBase* self, int32_t index, RValue* out);
bool BuiltinVar_Get_cursor_sprite(QBObjectBase* self, int32_t index, RValue* out);
bool BuiltinVar_Set_cursor_sprite(QBObjectBase* self, int32_t index, const RValue* value);
