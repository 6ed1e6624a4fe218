/*
 * Rounds sizes up to a power of two, looks up entries in a table of built-in images and runs the
 * drawing resets. Registration stores the table's address without copying it, so the table must
 * outlive later lookups, and it sums the sizes through the same bounds-checked getter that callers
 * use. The drawing resets are hooks that other code installs; a null hook is skipped.
 */
#include "runner/shell/support.h"

#include <cstring>

#include "runner/core/draw_state.h"
#include "runner/shell/game_options.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {

int32_t ReadS32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

uint32_t Support_NextPowerOf2(uint32_t n) {
    // The decrement keeps exact powers: 8 becomes 7 and returns 8, while 9 becomes 8, fills to 15
    // and returns 16.
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

void BuiltinImages_Register(const uint8_t* table, int64_t length) {
    Shell_State().builtinImages = table;
    Shell_State().builtinImagesLength = table ? length : 0;
    Shell_State().builtinImagesTotal = 0;
    for (int32_t i = 0; i < BuiltinImages_Count(); ++i) {
        int32_t size = 0;
        if (BuiltinImages_Get(i, &size)) Shell_State().builtinImagesTotal += size;
    }
}

int32_t BuiltinImages_Count() {
    if (Shell_State().builtinImagesLength < 4) return 0;
    const int32_t count = ReadS32(Shell_State().builtinImages);
    // Dividing the length avoids overflow from a huge count: 20 bytes hold (20 - 4) / 8 = 2 pairs,
    // so a count of 3 gives 0.
    return count > 0 && (Shell_State().builtinImagesLength - 4) / 8 >= count ? count : 0;
}

int64_t BuiltinImages_TotalSize() { return Shell_State().builtinImagesTotal; }

const uint8_t* BuiltinImages_Get(int32_t index, int32_t* size) {
    if (index < 0 || index >= BuiltinImages_Count()) return nullptr;
    const int32_t entrySize = ReadS32(Shell_State().builtinImages + 4 + 8 * index);
    const int32_t offset = ReadS32(Shell_State().builtinImages + 8 + 8 * index);
    if (entrySize < 0 || offset < 0 || static_cast<int64_t>(offset) + entrySize > Shell_State().builtinImagesLength) return nullptr;
    *size = entrySize;
    return Shell_State().builtinImages + offset;
}

void Draw_SetTextReset(DrawResetHook reset) { Shell_State().hooks.textReset = reset; }
void Draw_SetFrameReset(DrawResetHook reset) { Shell_State().hooks.frameReset = reset; }
void Draw_ResetFrameForNextGame() {
    if (Shell_State().hooks.frameReset) Shell_State().hooks.frameReset();
}

void Draw_ResetState() {
    Core_State().draw.colour = Core_State().options.game.defaultDrawColour | 0xFF000000u;
    if (Shell_State().hooks.textReset) Shell_State().hooks.textReset();
}
