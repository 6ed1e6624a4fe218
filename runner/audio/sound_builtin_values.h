#pragma once
// Result helpers shared by the sound built-in handlers.
#include <cstdint>
#include <vector>

class QBObjectBase;
struct RValue;

void SoundResult_Real(RValue* r, double v);
void SoundResult_Int32(RValue* r, int32_t v);
void SoundResult_Bool(RValue* r, bool v);
void SoundResult_String(RValue* r, const char* text);
void SoundResult_SoundRef(RValue* r, int32_t index);
// A struct value; null gives the struct kind with no object behind it.
void SoundResult_Object(RValue* r, QBObjectBase* object);
// A new array of the values as reals.
void SoundResult_Reals(RValue* r, const std::vector<int32_t>& values);
// Under "-noaudio": sets the running built-in's value without audio and returns true.
bool SoundResult_NoAudio(RValue* r);
