#pragma once
// What the overlay's files share: its UI state, the input feed, the renderer over the device and the
// debug font. Main thread only.
#include <cstdint>

struct ImDrawData;
struct GRTexture;

// Feeds the window's input to the UI for its next frame: display size and mouse in overlay units
// (window pixels / overlay scale), buttons 1-3 and the wheel of device 0, keys 0-255 by their
// virtual-key codes.
void Overlay_UpdateInput();
void Overlay_SetKeyMap();

// The renderer: the UI's draw lists as triangle lists through the batcher, one scissor per command.
void Overlay_RenderDrawData(ImDrawData* data);
// The UI's font atlas as an RGBA device texture (made again after a font is merged in).
void Overlay_CreateAtlasTexture();
GRTexture* Overlay_AtlasTexture();
// The device's start empties the texture table: the next UI frame makes the texture again.
void Overlay_ForgetAtlasTexture();
// The queued glyph files merged into the atlas.
void Overlay_ProcessFontRequests();

// The debug font texture (image 15 of the shape block) and its glyph table, made on first use after
// the device started (which empties the texture table).
void Overlay_ForgetDebugFont();
GRTexture* Overlay_DebugFontTexture();

// Window-pixel drawing state: pushed render states, depth, culling, fog and lighting off, blending
// on, matrices mapping window pixels; `texture` bound to stage 0.
struct OverlayScreenState;
OverlayScreenState* Overlay_PushScreenState(GRTexture* texture);
void Overlay_PopScreenState(OverlayScreenState* saved);

// Frame counters the FPS window shows: the texture swaps and vertex batches of this frame.
int Overlay_FrameTextureSwaps();
int Overlay_FrameVertexBatches();
