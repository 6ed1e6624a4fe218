#pragma once
// The handlers behind the "Interaction.." rows, shared by the files that implement them and the one
// that registers them in order.
#include "runner/core/builtin_table.h"

#define HANDLER(name) void name(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args)

// keyboard_get_numlock to browser_input_capture, in registration order.
constexpr int kInteractionKeyRowCount = 25;
extern const BuiltinFunctionEntry kInteractionKeyRows[kInteractionKeyRowCount];

HANDLER(F_ShowMessage);
HANDLER(F_ShowQuestion);
HANDLER(F_ShowMessageAsync);
HANDLER(F_ShowQuestionAsync);
HANDLER(F_ShowError);
HANDLER(F_ShowInfo);
HANDLER(F_LoadInfo);
HANDLER(F_HighscoreClear);
HANDLER(F_HighscoreAdd);
HANDLER(F_HighscoreValue);
HANDLER(F_HighscoreName);
HANDLER(F_DrawHighscore);
HANDLER(F_GetInteger);
HANDLER(F_GetIntegerAsync);
HANDLER(F_GetString);
HANDLER(F_GetStringAsync);
HANDLER(F_GetLoginAsync);
HANDLER(F_GetOpenFilename);
HANDLER(F_GetSaveFilename);
HANDLER(F_GetOpenFilenameExt);
HANDLER(F_GetSaveFilenameExt);
