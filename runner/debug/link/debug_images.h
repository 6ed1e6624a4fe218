#pragma once
// The graphics pieces of the debugger's reads: textures and surfaces as RGBA pixels, the texture
// and surface lists and the render-state block of the game-state dump.
#include "runner/core/debug/debug_packet.h"

// Command 18: s32 n, n x {u32 id, u32 is-texture} in; per entry the image or s32 -1 out.
void Debug_WriteImages(DebugRequest& in, DebugReply& out);
// u32 texture count, u32 surface count, the texture ids in use, {surface id, colour texture id}
// per surface; with flag false u32 0, u32 0.
void Debug_WriteTextureList(DebugReply& out, bool flag);
// The render-state words and the device's two drawing values (colour word, alpha byte).
void Debug_WriteRenderState(DebugReply& out);
