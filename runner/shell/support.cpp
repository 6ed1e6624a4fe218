#include "runner/shell/support.h"

#include <cstring>

#include "runner/core/draw_state.h"
#include "runner/shell/game_options.h"
#include "runner/core/core_state.h"

namespace {
const uint8_t* g_images = nullptr;
int64_t g_imagesLength = 0;
int64_t g_imagesTotal = 0;

int32_t ReadS32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

uint32_t Support_NextPowerOf2(uint32_t n) {
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

void BuiltinImages_Register(const uint8_t* table, int64_t length) {
    g_images = table;
    g_imagesLength = table ? length : 0;
    g_imagesTotal = 0;
    for (int32_t i = 0; i < BuiltinImages_Count(); ++i) {
        int32_t size = 0;
        if (BuiltinImages_Get(i, &size)) g_imagesTotal += size;
    }
}

int32_t BuiltinImages_Count() {
    if (g_imagesLength < 4) return 0;
    const int32_t count = ReadS32(g_images);
    return count > 0 && (g_imagesLength - 4) / 8 >= count ? count : 0;
}

int64_t BuiltinImages_TotalSize() { return g_imagesTotal; }

const uint8_t* BuiltinImages_Get(int32_t index, int32_t* size) {
    if (index < 0 || index >= BuiltinImages_Count()) return nullptr;
    const int32_t entrySize = ReadS32(g_images + 4 + 8 * index);
    const int32_t offset = ReadS32(g_images + 8 + 8 * index);
    if (entrySize < 0 || offset < 0 || static_cast<int64_t>(offset) + entrySize > g_imagesLength) return nullptr;
    *size = entrySize;
    return g_images + offset;
}

namespace {
void (*g_textReset)() = nullptr;
void (*g_frameReset)() = nullptr;
}  // namespace

void Draw_SetTextReset(void (*reset)()) { g_textReset = reset; }
void Draw_SetFrameReset(void (*reset)()) { g_frameReset = reset; }
void Draw_ResetFrameForNextGame() {
    if (g_frameReset) g_frameReset();
}

void Draw_ResetState() {
    Core_State().draw.colour = Core_State().options.game.defaultDrawColour | 0xFF000000u;
    if (g_textReset) g_textReset();
}
