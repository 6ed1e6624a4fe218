#pragma once
// Result helpers shared by the sound built-in handlers.
#include <cstdint>

struct RValue;

void SoundResult_Real(RValue* r, double v);
void SoundResult_Int32(RValue* r, int32_t v);
void SoundResult_Bool(RValue* r, bool v);
void SoundResult_String(RValue* r, const char* text);
void SoundResult_SoundRef(RValue* r, int32_t index);
// Under "-noaudio": sets the running built-in's value without audio and returns true.
bool SoundResult_NoAudio(RValue* r);
