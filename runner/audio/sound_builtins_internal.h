#pragma once
// Handlers of the sound built-ins defined outside the registration table.
struct RValue;
class QBObjectBase;

void Sound_PlaySound(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_PlaySoundAt(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_PlaySoundOn(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Buses and effects as structs (sound_builtins_bus.cpp).
void Sound_EmitterGetBus(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_EmitterBus(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_BusCreate(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_BusGetEmitters(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_BusClearEmitters(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_EffectCreate(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
