#pragma once
// The first frame of a sprite, for the texture fallback sprite of texturegroup_mode. The sprite
// table sits above graphics and installs the lookup; without it no sprite has frames.
struct TexturePageEntry;

// Fills the sprite's first texture-page entry (or null) and its first texture id (or -1); false when
// the index names no sprite.
using SpriteFirstFrameSource = bool (*)(int sprite, TexturePageEntry** tpe, int* textureId);

void SpriteFrames_Install(SpriteFirstFrameSource source);
bool Sprite_FirstFrame(int sprite, TexturePageEntry** tpe, int* textureId);
