#pragma once
// The frame loop's virtual-key step, before the frame is presented (installed from here).
void Draw_VirtualKeys();
