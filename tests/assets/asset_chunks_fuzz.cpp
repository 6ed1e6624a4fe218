// Feeds arbitrary bytes to the asset table readers (SPRT, FONT, PATH, TMLN, BGND, LANG, TAGS) as the chunk walk
// runs them, then reads everything they loaded (and draws the vector sprites). Bad input must leave empty slots or tables, never a
// read outside the block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/assets/background.h"
#include "runner/assets/background_table.h"
#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/assets/language_tables.h"
#include "runner/assets/path_chunk.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/assets/tag_manager.h"
#include "runner/assets/timeline_table.h"
#include "runner/builtins/timeline.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/draw/draw_switches.h"
#include "runner/gfx/batcher.h"
#include "runner/core/paths/path_table.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {
size_t Touch(const char* text) { return text ? std::strlen(text) : 0; }

// Every frame's entry and every pixel of every mask of every sprite.
void ReadSprites() {
    for (int32_t i = 0; i < Sprite_Count(); ++i) {
        const CSprite* s = Sprite_Get(i);
        if (!s) continue;
        Touch(Sprite_GetName(i));
        for (int32_t f = 0; f < s->numTPEs && f < 64; ++f)
            if (s->tpes[f]) Touch(s->tpes[f]->w > 0 ? "w" : "");
        for (int32_t f = 0; f < s->numFrames && f < 4; ++f) {
            const uint8_t* mask = s->GetCollisionMask(f);
            for (int32_t y = int32_t(s->bbox.top); y <= int32_t(s->bbox.bottom) && y < int32_t(s->bbox.top) + 64; ++y)
                for (int32_t x = int32_t(s->bbox.left); x <= int32_t(s->bbox.right) && x < int32_t(s->bbox.left) + 64; ++x)
                    s->TestMaskPixel(x, y, mask);
        }
        // Vector shapes are drawn (into the batcher only) with and without their fringes.
        if (s->spriteType == SPRITE_TYPE_VECTOR) {
            for (bool fringe : {false, true}) {
                Draw_SetSwfAAEnabled(fringe);
                for (int32_t f = 0; f < s->numFrames && f < 4; ++f) s->Draw(float(f), 10, 10, 1, 1, 30, 0xFFFFFF, 1);
                VertexBuilder_Flush();
            }
            Draw_SetSwfAAEnabled(false);
        }
    }
}

// Every glyph record with its kerning pairs, and a width over every glyph's code.
void ReadFonts() {
    for (int32_t i = 0; i < Font_Count(); ++i) {
        CFontVH* f = Font_Get(i);
        if (!f) continue;
        Touch(Font_GetName(i));
        std::vector<uint32_t> text;
        for (int32_t g = 0; g < f->GlyphCount() && g < 256; ++g) {
            const FontGlyph* glyph = f->GlyphAt(g);
            for (uint16_t k = 0; k < glyph->kerningCount; ++k) glyph->FindKerning(glyph->Kerning()[k].other);
            text.push_back(glyph->ch ? glyph->ch : 1);
        }
        text.push_back(0);
        f->LineWidth(text.data(), 1);
        f->GetGlyph(0x25AF, false);
        f->GetTexture();
    }
}

void ReadBack() {
    ReadSprites();
    ReadFonts();
    for (int32_t i = 0; i < TimeLine_Count(); ++i) {
        Touch(TimeLine_GetName(i));
        if (const CTimeLine* t = TimeLine_Get(i))
            for (int m = 0; m < t->GetMomentCount(); ++m) t->GetMomentTime(m);
    }
    for (int32_t i = 0; i < Path_Count(); ++i) {
        Touch(Path_GetName(i));
        if (const CPath* p = Path_Get(i))
            for (float t = 0; t <= 1; t += 0.125f) p->GetSpeed(t);
    }
    for (int32_t i = 0; i < Background_Count(); ++i) {
        const CBackground* b = Background_Get(i);
        if (!b) continue;
        Touch(Background_GetName(i));
        for (int tile = 0; tile < b->tileCount && tile < 64; ++tile)
            for (int f = 0; f < b->framesPerTile && f < 64; ++f) b->GetTileFrame(tile, f);
    }
    const LanguageTables& l = Language_Tables();
    for (int32_t k = 0; k < l.entryCount; ++k) Touch(l.keys[k]);
    for (int32_t i = 0; i < l.languageCount; ++i) {
        Touch(l.languages[i].name);
        Touch(l.languages[i].secondName);
        for (int32_t k = 0; k < l.entryCount; ++k) Touch(l.languages[i].strings[k]);
    }
    for (int32_t index = 0; index < 8; ++index)
        for (int32_t kind = 0; kind < 14; ++kind)
            if (const AssetTagList* list = TagManager::GetTags(index, kind))
                for (int32_t i = 0; i < list->count; ++i) Touch(list->tags[i]);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    static void (*volatile pathReader)(const GameDataFile&, const GameDataChunk&) = Path_LoadChunk;
    (void)pathReader;  // links the path reader, which registers itself
    try {
        const GameDataFile file = GameDataFile::FromBytes(std::vector<uint8_t>(data, data + size));
        AssetChunkReaders_InitAll();
        for (const AssetChunkReader& r : AssetChunkReaders_All())
            for (const GameDataChunk& c : file.Chunks())
                if (r.read && c.tag == r.tag && c.size) r.read(file, c);  // as the chunk walk: a reader may only finalise
        ReadBack();
        AssetChunkReaders_FinaliseAll();
        GR_Texture_UnloadGameData();  // the entries the sprites read
    } catch (const GameDataError&) {
    }
    return 0;
}
