/*
 * Draws the group panel through the canvas's callbacks in two passes: the first measures the names
 * to place the status column, the second writes the rows.
 */
#include "runner/gfx/texture_group_info.h"

#include <algorithm>
#include <cstring>

#include "runner/gfx/texture_group.h"

namespace {
constexpr float kLeft = 10, kTop = 100;

bool Internal(const char* name) { return std::strncmp(name, "__QB__", 6) == 0; }
}  // namespace

void TextureGroup_DrawInfo(const TextureGroupInfoCanvas& c) {
    const float line = c.lineHeight;
    c.text(c.user, kLeft, kTop, "Texture Group Info");
    float widest = 0;
    for (int i = 0; i < TextureGroup_Count(); ++i) widest = std::max(widest, c.textWidth(c.user, TextureGroup_Get(i)->name));
    // The column starts at least 200 pixels right of the names: a widest name of 150 puts it at
    // 210, one of 300 at 330.
    const float status = kLeft + std::max(200.0f, widest + 20);
    c.text(c.user, kLeft, kTop + 2 * line, "Name:");
    c.text(c.user, status, kTop + 2 * line, "Status:");
    float y = kTop + 3 * line;
    for (int i = 0; i < TextureGroup_Count(); ++i) {
        const char* name = TextureGroup_Get(i)->name;
        // Skipped before y advances, so hidden groups leave no gap.
        if (Internal(name)) continue;
        c.text(c.user, kLeft, y, name);
        c.text(c.user, status, y, TextureGroup_StatusText(i));
        y += line;
    }
}
