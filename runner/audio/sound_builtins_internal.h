#pragma once
// Handlers of the sound built-ins defined outside the registration table.
struct RValue;
class QBObjectBase;

void Sound_PlaySound(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_PlaySoundAt(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void Sound_PlaySoundOn(RValue* r, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
