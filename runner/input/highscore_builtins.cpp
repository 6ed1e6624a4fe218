// The high-score built-ins over the table, and its drawing as ten rows.
#include <cstdio>

#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/input/high_scores.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/interaction_rows.h"

namespace {
InteractionText g_text;
}  // namespace

bool InteractionText_Install(const InteractionText& text) {
    g_text = text;
    return true;
}

HANDLER(F_HighscoreClear) {
    (void)argc, (void)args;
    HighScore_Clear();
    RValue_AssignReal(result, 0);
}

HANDLER(F_HighscoreAdd) {
    const char* name = Arg_GetString(args, argc, 0);
    HighScore_Add(name, Arg_GetInt32(args, argc, 1));
    RValue_AssignReal(result, 0);
}

HANDLER(F_HighscoreValue) { RValue_AssignReal(result, HighScore_GetValue(Arg_GetInt32(args, argc, 0))); }

HANDLER(F_HighscoreName) {
    RValue_AssignString(result, HighScore_GetName(Arg_GetInt32(args, argc, 0)).c_str());
}

// Names at the left edge, values right-aligned at the right edge, one tenth of the height apart.
HANDLER(F_DrawHighscore) {
    const int32_t x1 = Arg_GetInt32(args, argc, 0), y1 = Arg_GetInt32(args, argc, 1);
    const int32_t x2 = Arg_GetInt32(args, argc, 2), y2 = Arg_GetInt32(args, argc, 3);
    RValue_AssignReal(result, 0);
    if (!g_text.draw || !g_text.width) return;
    const int32_t step = (y2 - y1) / 10;
    int32_t y = y1;
    for (int n = 1; n <= kHighScoreEntries; ++n, y += step) {
        g_text.draw(float(x1), float(y), HighScore_GetName(n).c_str());
        char value[16];
        std::snprintf(value, sizeof value, "%d", HighScore_GetValue(n));
        g_text.draw(float(x2 - g_text.width(value)), float(y), value);
    }
}
