#include <gtest/gtest.h>

#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/gfx/standins/draw_state.h"
#include "runner/gfx/standins/drawing.h"
#include "runner/shell/game_options.h"
#include "runner/shell/runner_main.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/sys/quobble_builtins.h"

TEST(RunnerFinalise, FreesTheBuiltinTableAndEveryBufferAndResetsTheDrawState) {
    GC_InitGlobals();
    QuobbleFunctions_Init();
    const int fixed = Buffer_Create(16, 0, 1);
    const int grow = Buffer_Create(8, 1, 1);
    ASSERT_NE(Buffer_Lookup(fixed), nullptr);
    Draw_SetColour(0x00123456);
    Draw_SetAlpha(0.25f);
    Runner_Finalise();
    EXPECT_EQ(Draw_GetColour(), g_GameOptions.defaultDrawColour);  // the next run draws from the defaults
    EXPECT_EQ(Draw_GetAlpha(), 1.0f);
    EXPECT_EQ(Builtin_Count(), 0);
    EXPECT_EQ(Buffer_Lookup(fixed), nullptr);
    EXPECT_EQ(Buffer_Lookup(grow), nullptr);
    EXPECT_EQ(Buffer_Count(), 0);
}
