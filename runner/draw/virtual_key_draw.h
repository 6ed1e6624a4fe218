#pragma once
// The frame loop's virtual-key step, before the frame is presented (installed from here).
void Draw_VirtualKeys();
// The viewport over the whole window and view and projection matrices in which coordinates are
// window pixels (depth range 32,000), for drawing over the finished frame.
void Draw_SetWindowPixelMatrices();
