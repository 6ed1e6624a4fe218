#pragma once
// The layer effects' one manager: the effect type registry, the effects of room layers, their
// per-frame "step" and room hooks, and the pool of temporary surfaces filters draw into.
#include <cstdint>

#include "runner/core/rvalue.h"

class GameDataFile;
class QBObjectBase;
class EffectInstance;
struct CRoomLayer;
struct EffectType;
struct GameDataChunk;
struct RoomLayers;

namespace EffectsManager {
// "FEDS": one type per record, registered under the record's name. A record whose offsets leave
// the chunk or the file prints a console line and makes no type; a description that is not JSON
// registers an empty type and says so on the console (the game loads on).
void LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
// The registered type, else one from the global "<name>_info", else one by the naming rules;
// never null.
EffectType* GetType(const char* name);
// Registers a new type under name, parsed from the description. Text that is not JSON leaves the
// type empty and raises "JSON parse error".
EffectType* RegisterType(const char* name, const char* description);
// Null when the type is of no kind or its shader or constructor script does not exist.
EffectInstance* CreateInstance(const char* name);

void Init();
void CreateLayerEffect(RoomLayers* room, CRoomLayer* layer);
// Null: the current room.
void Step(RoomLayers* room);
void CallRoomHook(const char* name, RoomLayers* room, bool visibleOnly);
void Clear();
// The frame counter Step advances.
int32_t Frame();

int32_t AcquireTempSurface(int32_t width, int32_t height);
void ReleaseTempSurface(int32_t surface);
// Surfaces in the pool, in use or not (tests).
int32_t TempSurfaceCount();

bool IsEffectInstance(const RValue* value);
QBObjectBase* GetEffectHost(const RValue* value);
}  // namespace EffectsManager

// Calls the host's member `name` with the host as self when it holds a method; else nothing.
void Effect_CallHook(QBObjectBase* host, const char* name, int argc, RValue* args);
// The object's member, or null (found false).
RValue* Effect_GetParam(QBObjectBase* object, const char* name, bool* found);
