#pragma once
// Neighbour interface to the drawing state that the texture drawing reads (the drawing subsystem,
// not part of the runner yet). The null implementation keeps plain values set by callers: depth 0,
// draw alpha 1, corner-id mode off, no active camera (so never a perspective one).
#include <cstdint>

// Four corner colours (TL, TR, BR, BL): (colour AND 0xFFFFFF) OR the alpha byte (alpha x 255,
// rounded, clamped) in the top byte, with the corner-id tags when that mode is on.
void GR_Colour_MakeQuad(uint32_t colour, float alpha, uint32_t out[4]);
// Replaces bit 0 and bit 16 of a corner colour by the corner number when corner-id mode is on.
uint32_t GR_Colour_TagCorner(uint32_t colour, int corner);
float Graphics_GetDepth();
void Graphics_SetDepth(float depth);
float Draw_GetAlpha();
void Draw_SetAlpha(float alpha);
bool Draw_CornerIdMode();
void Draw_SetCornerIdMode(bool on);
// True when a camera is active and its projection is not orthographic.
bool Camera_ActiveIsPerspective();
