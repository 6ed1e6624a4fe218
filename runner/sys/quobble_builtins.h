#pragma once
// The "Quobble.." category: the engine's own built-ins (release mode, scheduler resolution, game
// change and end, command-line parameters).
class QBObjectBase;
struct RValue;

void QuobbleFunctions_Init();
// Shutdown step (first of the runner's finalise); these built-ins hold nothing to free.
void QuobbleFunctions_Free();

// vhl_release_mode(x): x below 0.5 installs the checked handlers, else the release ones.
void F_VhlReleaseMode(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// parameter_count(): the command-line arguments kept, the program path included.
void F_ParameterCount(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
// parameter_string(i): a copy of argument i; "" outside the list.
void F_ParameterString(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
