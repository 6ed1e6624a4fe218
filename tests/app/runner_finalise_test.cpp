#include <gtest/gtest.h>

#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/draw_state.h"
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
    g_DrawState.colour = 0x40123456u;  // alpha 0.25
    Runner_Finalise();
    // The next run draws from the defaults, opaque.
    EXPECT_EQ(g_DrawState.colour, g_GameOptions.defaultDrawColour | 0xFF000000u);
    EXPECT_EQ(Builtin_Count(), 0);
    EXPECT_EQ(Buffer_Lookup(fixed), nullptr);
    EXPECT_EQ(Buffer_Lookup(grow), nullptr);
    EXPECT_EQ(Buffer_Count(), 0);
}
