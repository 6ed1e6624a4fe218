#pragma once
// Reading and writing variables by id on objects (structs and instances), instance ids, object
// indices (their instances), all instances and the global scope, with the engine's target rules
// and reports. Main thread only.
#include <cstdint>

class QBObjectBase;
struct IBuffer;
struct RValue;

constexpr int32_t TARGET_SELF = -1;
constexpr int32_t TARGET_OTHER = -2;
constexpr int32_t TARGET_ALL = -3;
constexpr int32_t TARGET_NOONE = -4;
constexpr int32_t TARGET_GLOBAL = -5;
constexpr int32_t TARGET_FIRST_INSTANCE_ID = 100000;

// --- reads (create asks element access to create missing arrays; flag2 is passed on) ---
bool Variable_GetFromObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, RValue* out, bool create = false, bool flag2 = false);
bool Variable_GetFromTarget(const RValue* target, int32_t id, int32_t arrayIndex, RValue* out, bool create = false, bool flag2 = false);
bool Variable_GetById(int32_t target, int32_t id, int32_t arrayIndex, RValue* out, bool create = false, bool flag2 = false);
bool Variable_GetFromObjectIndex(int32_t objectIndex, int32_t id, int32_t arrayIndex, RValue* out, bool create = false, bool flag2 = false);
// -1 and -2 mean the given self and other.
bool Variable_GetFromScopedTarget(const RValue* target, int32_t id, int32_t arrayIndex, RValue* out, QBObjectBase* self, QBObjectBase* other);
// Interpreter reads: no reports; a missing instance sets variables.noInstance.
bool Variable_TryGetById(int32_t target, int32_t id, int32_t arrayIndex, RValue* out, bool create = false, bool flag2 = false);
bool Variable_TryGetFromObjectIndex(int32_t objectIndex, int32_t id, int32_t arrayIndex, RValue* out, bool create = false, bool flag2 = false);
// Variable_TryGetById, reporting a failure.
bool Variable_ReportReadFailure(int32_t target, int32_t id, int32_t arrayIndex, RValue* out);
bool Variable_GetGlobalSlot(int32_t slot, int32_t arrayIndex, RValue* out, bool create = false, bool flag2 = false);
const char* Variable_TargetClassName(QBObjectBase* self, QBObjectBase* other, int32_t target);
uint8_t Variable_GetGlobalFlag(int32_t id);

// --- writes (value is copied in) ---
bool Variable_SetOnObject(QBObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_SetOnTarget(const RValue* target, int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_SetById(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value);
// Plain member writes: no built-in setters, prototype properties, managed checks or reports.
bool Variable_SetOnTargetQuiet(const RValue* target, int32_t id, int32_t arrayIndex, const RValue* value);
bool Variable_SetByIdQuiet(int32_t target, int32_t id, int32_t arrayIndex, const RValue* value);
void Variable_SetGlobalSlot(int32_t slot, int32_t arrayIndex, const RValue* value);

// --- the global store ---
// The number of global slots (the larger of the global and instance variable counts).
void Variable_SetGlobalCount(int32_t count);
int32_t Variable_GlobalCount();
// 10000 zeroed flag bytes.
void Variable_Global_Init();
void Variable_SaveGlobals(IBuffer* buffer);
// False with "Save game format has changed" (or a clear error for a short or corrupt buffer) and
// nothing changed; otherwise every global and flag byte is replaced.
bool Variable_LoadGlobals(IBuffer* buffer);

// --- error state ---
// The no-instance flag, the managed-object lock and the managed checks are
// Core_State().variables (runner/core/core_values.h).
