// A font file of any bytes added the way font_add adds one, at any size, with or without
// anti-aliasing and distance fields: its glyph table is read, every glyph of the first block is
// rendered into the cache (and some again after the cache is turned to distance fields), runs are
// measured, and the font is deleted. A bad file gives -1; a good one bounded memory and cached glyphs
// inside the cache texture. The first byte picks the size and switches, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gpu/gpu_device.h"
#include "runner/assets/font.h"
#include "runner/assets/font_glyph.h"
#include "runner/assets/font_table.h"
#include "runner/assets/glyph_cache.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/d3d_display.h"
#include "runner/shell/font_texture_page_size.h"
#include "tests/support/fuzz/fuzz_files.h"

namespace {
void Setup() {
    static const bool done = [] {
        Runner_SharedBlock()->windowWidth = 64;
        Runner_SharedBlock()->windowHeight = 48;
        Gpu_SetHardwareDisabled(true);
        if (!GR_D3D_Init(nullptr, 64, 48, 0)) std::abort();
        Font_Init();
        return true;
    }();
    (void)done;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Setup();
    const std::string path = fuzzfiles::WriteGameFile("face.ttf", data + 1, size - 1);
    const uint8_t how = data[0];
    static const float sizes[8] = {12, 1, 0.25f, 48, 200, 7.5f, -3, 0};
    Font_SetAddAntiAlias(how & 8);
    Font_SetTexturePageSize((how & 16) ? 64 : 1024);
    const int32_t index = Font_AddFile(path.c_str(), sizes[how & 7], how & 32, how & 64, 32, 127);
    if (index < 0) return 0;
    CFontVH* font = Font_Get(index);
    if (!font) std::abort();
    uint32_t text[96];
    for (uint32_t c = 0; c < 96; ++c) text[c] = 32 + c;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t c : text) {
            const FontGlyph* g = font->GetGlyph(c, true);
            if (g && g->x != kGlyphNotCached && (g->x >= 1024 || g->y >= 1024)) std::abort();
        }
        Font_RunWidth(font, text, 96, 1);
        if (!(how & 128)) break;
        font->EnableSDF(true);  // every cached glyph again as a distance field
    }
    Font_Delete(index);
    return 0;
}
