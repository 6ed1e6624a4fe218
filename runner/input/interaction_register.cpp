/*
 * Hands two tables of built-ins to the registry: the dialog, highscore and file-name rows held
 * here, then the key and button rows, which are only declared in interaction_rows.h. Each row ties
 * a script name to its handler and an argument count.
 */
#include "runner/input/interaction_builtins.h"
#include "runner/input/interaction_rows.h"

namespace {
// The rows before the key and button rows, in registration order.
constexpr BuiltinFunctionEntry kDialogAndScoreRows[] = {
    {"show_message", F_ShowMessage, 1},
    {"show_question", F_ShowQuestion, 1},
    {"show_message_async", F_ShowMessageAsync, 1},
    {"show_question_async", F_ShowQuestionAsync, 1},
    {"show_error", F_ShowError, 2},
    {"show_info", F_ShowInfo, 0},
    {"load_info", F_LoadInfo, 1},
    {"highscore_clear", F_HighscoreClear, 0},
    {"highscore_add", F_HighscoreAdd, 2},
    {"highscore_value", F_HighscoreValue, 1},
    {"highscore_name", F_HighscoreName, 1},
    {"draw_highscore", F_DrawHighscore, 4},
    {"get_integer", F_GetInteger, 2},
    {"get_integer_async", F_GetIntegerAsync, 2},
    {"get_string", F_GetString, 2},
    {"get_string_async", F_GetStringAsync, 2},
    {"get_login_async", F_GetLoginAsync, 2},
    {"get_open_filename", F_GetOpenFilename, 2},
    {"get_save_filename", F_GetSaveFilename, 2},
    {"get_open_filename_ext", F_GetOpenFilenameExt, 4},
    {"get_save_filename_ext", F_GetSaveFilenameExt, 4},
};
}  // namespace

// The gesture built-ins follow these, registered by the system area (runner/app/composition.cpp).
void InteractionFunctions_Register() {
    // These rows go in first because both tables are laid out in registration order.
    Builtin_RegisterRows(kDialogAndScoreRows);
    // The extern declaration carries the array length of 25, so the call needs no separate row
    // count.
    Builtin_RegisterRows(kInteractionKeyRows);
}
