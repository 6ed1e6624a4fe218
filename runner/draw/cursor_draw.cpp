// The cursor sprite, drawn last at the mouse in window pixels.
#include "runner/core/sprite_facts.h"
#include "runner/draw/frame_internal.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/matrix.h"
#include "runner/input/input.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"

void Frame_DrawCursor() {
    const int32_t sprite = Draw_CursorSprite();
    const LayerAssetDrawing& assets = Draw_LayerAssets();
    if (!Sprite_Exists(sprite) || !assets.sprite) return;
    // Window pixels with the origin at the top-left, whatever view the frame ended with.
    Matrix view = Matrix_Identity();
    view.m[12] = -float(Window_ClientWidth()) / 2;
    view.m[13] = -float(Window_ClientHeight()) / 2;
    view.m[14] = 16000.0f;
    GR_Matrix_Set(0, view);
    // The culling rectangle is the last pass's, in other units: the cursor is never culled.
    const uint8_t cullOff = GR_SpriteCullOff();
    GR_SetSpriteCullOff(1);
    assets.sprite(sprite, float(Run_GetFrameCounter()), float(IO_DeviceMouseX(0)), float(IO_DeviceMouseY(0)), 1, 1,
                  0, 0xFFFFFF, 1);
    GR_SetSpriteCullOff(cullOff);
}
