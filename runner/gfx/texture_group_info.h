#pragma once
// The texture-group panel the debug overlay draws at the end of each frame while bit 0x80 of the
// debug-flags word is set (texturegroup_set_mode's debug argument): one line per group with its
// load status. The overlay passes its screen-space text, measuring and line height (the graphics
// area sits below the overlay).

struct TextureGroupInfoCanvas {
    float lineHeight;  // pixels between lines
    void (*text)(void* user, float x, float y, const char* text);  // draws a line of text at a GUI position
    float (*textWidth)(void* user, const char* text);  // its width in pixels
    void* user;  // handed back to both
};

// "Texture Group Info" at (10, 100), the column titles two lines below, then the groups other than
// the runner's internal ones ("__QB__..."), the status column right of the widest name.
void TextureGroup_DrawInfo(const TextureGroupInfoCanvas& canvas);
