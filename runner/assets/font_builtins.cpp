// The font_* built-ins of the graphics table: where a font's glyphs lie on its texture, the font as a
// struct, and its SDF and effect switches. The rows are filled by name once the table is registered.
#include <vector>

#include "runner/assets/font_builtins.h"

#include "platform/text/utf8.h"
#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/object.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_real_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/struct_members.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/texture_table.h"

namespace {

constexpr int kMinSpread = 2, kMaxSpread = 32;

// The font of argument 0 (a font reference or index); null, after `missing` is raised, when its slot
// is empty. An index outside the table is reported by the argument reader.
CFontVH* FontArg(const RValue* args, int argc, const char* missing) {
    const int32_t index = Arg_GetRefIndex(args, argc, 0, kRefTypeFont, Font_Count(), nullptr);
    if (index < 0 || index >= Font_Count()) return nullptr;
    CFontVH* f = Font_Exists(index) ? Font_Get(index) : nullptr;
    if (!f && missing) Error_RaiseText(missing);
    return f;
}

constexpr const char* kNoTextureFont = "trying to get texture from non-existing font";

// The texture-page entry's corner on its page, 0, 0 for a font drawn from its own texture.
void EntryOrigin(const CFontVH& f, double* x, double* y) {
    const TexturePageEntry* e = f.GetTexture();
    *x = e ? e->x : 0;
    *y = e ? e->y : 0;
}

// The entry handle when the font has one, else its own (cache) texture id.
int64_t TextureHandle(const CFontVH& f) {
    if (TexturePageEntry* e = f.GetTexture()) return GR_Texture_TpeHandle(e);
    return f.GetCacheTexture();
}

// Struct members set without the struct's setter rules (the structs are new).
void SetNumber(QBObjectBase* o, const char* name, double v) { o->SetMemberReal(name, v, 0); }
void SetBool(QBObjectBase* o, const char* name, bool v) { o->SetMemberBool(name, v, 0); }
void SetValue(QBObjectBase* o, const char* name, const RValue* v) { Struct_SetMember(o, name, v); }

// One glyph of font_get_info's "glyphs" struct, keyed by its character as UTF-8; positions are on
// the texture page. A sprite font's glyphs have only "char" (their frames are the sprite's).
void SetGlyph(QBObjectBase* glyphs, const CFontVH& f, const FontGlyph& g) {
    char name[8] = {};
    char* cursor = name;
    Utf8_PutChar(&cursor, g.ch);
    LocalValue member;
    QBObjectBase* o = Struct_NewInto(member.get());
    {
        GCContextScope scope(o);
        SetNumber(o, "char", g.ch);
        if (f.spriteIndex < 0) {
            double ex, ey;
            EntryOrigin(f, &ex, &ey);
            SetNumber(o, "x", g.x + ex);
            SetNumber(o, "y", g.y + ey);
            SetNumber(o, "w", g.w);
            SetNumber(o, "h", g.h);
            SetNumber(o, "shift", g.shift);
            SetNumber(o, "offset", g.offset);
            if (g.kerningCount > 0) {
                std::vector<double> pairs;
                for (uint16_t i = 0; i < g.kerningCount; ++i)
                    pairs.insert(pairs.end(), {double(g.Kerning()[i].other), double(g.Kerning()[i].amount)});
                LocalValue kerning;
                RValue_MakeRealArray(kerning.get(), pairs.data(), int(pairs.size()));
                SetValue(o, "kerning", kerning.get());
            }
        }
    }
    SetValue(glyphs, name, member.get());
}

// font_cache_glyph(font, char): where the glyph lies on the page, rendering it into a FreeType
// font's cache first; undefined for a character the font lacks.
BUILTIN_HANDLER(F_FontCacheGlyph) {
    CFontVH* f = FontArg(args, argc, kNoTextureFont);
    if (!f) return;
    const FontGlyph* g = f->GetGlyph(Arg_GetUInt32(args, argc, 1), true);
    if (!g) return;
    double ex, ey;
    EntryOrigin(*f, &ex, &ey);
    LocalValue out;
    QBObjectBase* o = Struct_NewInto(out.get());
    {
        GCContextScope scope(o);
        SetNumber(o, "x", g->x + ex);
        SetNumber(o, "y", g->y + ey);
    }
    RValue_Assign(result, out.get());
}

// [left, top, right, bottom] of the font's page entry in 0..1 of its page; the whole page while the
// page is not known.
BUILTIN_HANDLER(F_FontGetUvs) {
    const CFontVH* f = FontArg(args, argc, kNoTextureFont);
    if (!f) return;
    const TexturePageEntry* e = f->GetTexture();
    const TexturePage* page = e ? GR_Texture_Fetch(e->texture, {.pendingOk = true, .viaGroup = true}) : nullptr;
    if (!page || page->width <= 0 || page->height <= 0) {
        RValue_MakeRealArray(result, {0, 0, 1, 1});
        return;
    }
    const double w = page->width, h = page->height;
    RValue_MakeRealArray(result, {e->x / w, e->y / h, (e->x + e->w) / w, (e->y + e->h) / h});
}

// A texture handle, never an address: the texture built-ins check what they get.
BUILTIN_HANDLER(F_FontGetTexture) {
    const CFontVH* f = FontArg(args, argc, kNoTextureFont);
    if (!f) return;
    result->ptr = reinterpret_cast<void*>(intptr_t(TextureHandle(*f)));
    result->kind = KIND_PTR;
}

// font_get_info(font): a struct of the font's metrics, flags, effect settings and glyphs.
BUILTIN_HANDLER(F_FontGetInfo) {
    const CFontVH* f = FontArg(args, argc, nullptr);
    if (!f) return;
    LocalValue info;
    QBObjectBase* o = Struct_NewInto(info.get());
    {
        GCContextScope scope(o);
        SetNumber(o, "ascenderOffset", f->ascenderOffset);
        SetNumber(o, "ascender", f->ascender);
        SetNumber(o, "size", f->size);
        SetNumber(o, "spriteIndex", f->spriteIndex);
        const TexturePageEntry* e = f->GetTexture();
        SetNumber(o, "texture", e ? e->texture : f->GetCacheTexture());
        LocalValue name;
        RValue_AssignString(name.get(), f->name.c_str());
        SetValue(o, "name", name.get());
        SetBool(o, "bold", f->bold);
        SetBool(o, "italic", f->italic);
        SetBool(o, "freetype", f->IsFreeType());
        SetNumber(o, "sdfSpread", f->GetSDFSpread());
        SetBool(o, "sdfEnabled", f->IsSDFEnabled());
        SetBool(o, "effectsEnabled", f->effects.enabled);
        LocalValue effects;
        RValue_InitObject(effects.get(), f->GetEffects());
        SetValue(o, "effectParams", effects.get());
        LocalValue glyphs;
        QBObjectBase* go = Struct_NewInto(glyphs.get());
        {
            GCContextScope glyphScope(go);
            for (int32_t i = 0; i < f->GlyphCount(); ++i) SetGlyph(go, *f, *f->GlyphAt(i));
        }
        SetValue(o, "glyphs", glyphs.get());
    }
    RValue_Assign(result, info.get());
}

// Only FreeType fonts can switch: the game data's fonts are drawn as their data was made.
BUILTIN_HANDLER(F_FontEnableSdf) {
    CFontVH* f = FontArg(args, argc, "font_enable_sdf() - font not found");
    if (!f) return;
    if (!f->IsFreeType()) {
        Error_RaiseText("font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for "
                        "freetype fonts added using font_add()");
        return;
    }
    f->EnableSDF(Arg_GetBool(args, argc, 1));
}

BUILTIN_HANDLER(F_FontGetSdfEnabled) {
    const CFontVH* f = FontArg(args, argc, "font_get_sdf_enabled() - font not found");
    if (f) RValue_AssignReal(result, f->IsSDFEnabled() ? 1.0 : 0.0);
}

// A spread outside 2..32 is said and ignored.
BUILTIN_HANDLER(F_FontSdfSpread) {
    CFontVH* f = FontArg(args, argc, "font_sdf_spread() - font not found");
    if (!f) return;
    if (!f->IsFreeType()) {
        Error_RaiseText("font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using "
                        "font_add()");
        return;
    }
    const int32_t spread = Arg_GetInt32(args, argc, 1);
    if (spread < kMinSpread || spread > kMaxSpread) {
        Console_PrintfDebug("font_sdf_spread() - specified spread value %d out of range (must be between %d and %d)\n",
                            spread, kMinSpread, kMaxSpread);
        return;
    }
    f->SetSDFSpread(spread);
}

BUILTIN_HANDLER(F_FontGetSdfSpread) {
    const CFontVH* f = FontArg(args, argc, "font_get_sdf_spread() - font not found");
    if (f) RValue_AssignReal(result, f->GetSDFSpread());
}

// font_enable_effects(font, enable, [struct]): the switch, and the settings the struct holds.
BUILTIN_HANDLER(F_FontEnableEffects) {
    const int32_t index = Arg_GetInt32(args, argc, 0);
    CFontVH* f = Font_Exists(index) ? Font_Get(index) : nullptr;
    if (!f) {
        Error_RaiseText("font_enable_effects() - font not found");
        return;
    }
    f->effects.enabled = Arg_GetBool(args, argc, 1);
    if (argc > 2 && RValue_Kind(&args[2]) == KIND_OBJECT) Font_SetEffectsFromStruct(f, args[2].obj);
}

// The rows are the font family's (graphics table); their handlers are put in here.
void FillRows() {
    Builtin_ReplaceHandler("font_cache_glyph", F_FontCacheGlyph);
    Builtin_ReplaceHandler("font_get_uvs", F_FontGetUvs);
    Builtin_ReplaceHandler("font_get_texture", F_FontGetTexture);
    Builtin_ReplaceHandler("font_get_info", F_FontGetInfo);
    Builtin_ReplaceHandler("font_enable_sdf", F_FontEnableSdf);
    Builtin_ReplaceHandler("font_get_sdf_enabled", F_FontGetSdfEnabled);
    Builtin_ReplaceHandler("font_sdf_spread", F_FontSdfSpread);
    Builtin_ReplaceHandler("font_get_sdf_spread", F_FontGetSdfSpread);
    Builtin_ReplaceHandler("font_enable_effects", F_FontEnableEffects);
}

[[maybe_unused]] const bool g_installed = Graphics_InstallRowFiller(FillRows);

}  // namespace

bool FontBuiltins_RowsInstalled() { return g_installed; }
