// Font resource built-ins: a font's properties, fonts added from files and sprites at run time,
// sprite fonts replaced, fonts deleted.
#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/assets/resource_args.h"
#include "runner/assets/resource_families.h"
#include "runner/core/builtin_args.h"
#include "runner/core/rvalue.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/sprite_facts.h"
#include "runner/core/core_state.h"

namespace {

constexpr uint32_t kFontRef = AssetRefType(ASSET_FONT);

// The font an argument names (a reference or an index); the reader reports a bad one unless told.
int32_t FontArg(const RValue* args, int argc, RefArgCheck check = {}) {
    return Arg_GetRefIndex(args, argc, 0, kFontRef, Font_Count(), nullptr, check);
}
// Null for an empty slot; getters then give their failure value.
const CFontVH* FontOf(const RValue* args, int argc) { return Font_Get(FontArg(args, argc)); }

BUILTIN_HANDLER(F_FontExists) {
    RValue_AssignReal(result, Font_Exists(FontArg(args, argc, {.allowInvalid = true, .quiet = true})) ? 1 : 0);
}
BUILTIN_HANDLER(F_FontGetName) {
    RValue_AssignString(result, Font_GetName(FontArg(args, argc, {.allowInvalid = true})));
}

BUILTIN_HANDLER(F_FontGetFontName) {
    const CFontVH* f = FontOf(args, argc);
    RValue_AssignString(result, f ? f->name.c_str() : "");
}
BUILTIN_HANDLER(F_FontGetSize) {
    const CFontVH* f = FontOf(args, argc);
    RValue_AssignReal(result, f ? f->size : 0);
}
BUILTIN_HANDLER(F_FontGetBold) {
    const CFontVH* f = FontOf(args, argc);
    RValue_AssignReal(result, f && f->bold ? 1 : 0);
}
BUILTIN_HANDLER(F_FontGetItalic) {
    const CFontVH* f = FontOf(args, argc);
    RValue_AssignReal(result, f && f->italic ? 1 : 0);
}
BUILTIN_HANDLER(F_FontGetFirst) {
    const CFontVH* f = FontOf(args, argc);
    RValue_AssignReal(result, f ? double(f->first) : -1);
}
BUILTIN_HANDLER(F_FontGetLast) {
    const CFontVH* f = FontOf(args, argc);
    RValue_AssignReal(result, f ? double(f->last) : -1);
}

// font_add(name, size, bold, italic, first, last): a FreeType font from a file or face name, or -1.
BUILTIN_HANDLER(F_FontAdd) {
    const int32_t index = Font_AddFile(Arg_GetString(args, argc, 0), Arg_GetFloat(args, argc, 1),
                                       Arg_GetBool(args, argc, 2), Arg_GetBool(args, argc, 3),
                                       Arg_GetInt32(args, argc, 4), Arg_GetInt32(args, argc, 5));
    Resource_AssignRef(result, kFontRef, index);
}

// Anti-aliasing of FreeType fonts added from now on.
BUILTIN_HANDLER(F_FontAddEnableAa) { Font_SetAddAntiAlias(Arg_GetBool(args, argc, 0)); }
BUILTIN_HANDLER(F_FontAddGetEnableAa) { RValue_AssignReal(result, Font_AddAntiAlias() ? 1 : 0); }

// The sprite of the sprite-font built-ins, read as a plain integer; false after the report.
bool SpriteOfFont(const RValue* args, int argc, int i, const char* missing) {
    if (Sprite_Exists(Arg_GetInt32(args, argc, i))) return true;
    Error_RaiseText(missing);
    return false;
}

constexpr const char* kNoSpriteToAdd = "Trying to create font from non-existing sprite.";
constexpr const char* kNoSpriteToReplace = "Trying to replace font from non-existing sprite.";

// font_add_sprite(sprite, first, proportional, separation): the sprite's frames are the characters
// from `first` on.
BUILTIN_HANDLER(F_FontAddSprite) {
    if (!SpriteOfFont(args, argc, 0, kNoSpriteToAdd)) return;
    Resource_AssignRef(result, kFontRef,
                       Font_AddSprite(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1),
                                      Arg_GetBool(args, argc, 2), Arg_GetInt32(args, argc, 3)));
}

// font_add_sprite_ext(sprite, map, proportional, separation): the map string names each frame's
// character.
BUILTIN_HANDLER(F_FontAddSpriteExt) {
    if (!SpriteOfFont(args, argc, 0, kNoSpriteToAdd)) return;
    Resource_AssignRef(result, kFontRef,
                       Font_AddSpriteString(Arg_GetInt32(args, argc, 0), Arg_GetString(args, argc, 1),
                                            Arg_GetBool(args, argc, 2), Arg_GetInt32(args, argc, 3)));
}

// The checks both replace built-ins make first; the font index when the sprite exists, else -1
// (with the result 0). While errors are suppressed a missing font does not end the call.
int32_t ReplaceTarget(RValue* result, const RValue* args, int argc) {
    const int32_t font = FontArg(args, argc);
    RValue_AssignReal(result, 0);
    if (!Font_Exists(font)) {
        Error_RaiseText("Trying to replace non-existing font.");
        if (!Core_State().errors.suppressed) return -1;
    }
    if (!SpriteOfFont(args, argc, 1, kNoSpriteToReplace)) return -1;
    return font;
}

BUILTIN_HANDLER(F_FontReplaceSprite) {
    const int32_t font = ReplaceTarget(result, args, argc);
    if (font < 0 || font >= Font_Count()) return;
    const bool done = Font_ReplaceSprite(font, Arg_GetInt32(args, argc, 1), Arg_GetInt32(args, argc, 2),
                                         Arg_GetBool(args, argc, 3), Arg_GetInt32(args, argc, 4));
    RValue_AssignReal(result, done ? 1 : 0);
}

BUILTIN_HANDLER(F_FontReplaceSpriteExt) {
    const int32_t font = ReplaceTarget(result, args, argc);
    if (font < 0 || font >= Font_Count()) return;
    const bool done = Font_ReplaceSpriteString(font, Arg_GetInt32(args, argc, 1), Arg_GetString(args, argc, 2),
                                               Arg_GetBool(args, argc, 3), Arg_GetInt32(args, argc, 4));
    RValue_AssignReal(result, done ? 1 : 0);
}

// Its slot stays, empty: later fonts keep their indices.
BUILTIN_HANDLER(F_FontDelete) {
    const int32_t font = FontArg(args, argc);
    RValue_AssignReal(result, 0);
    if (!Font_Exists(font)) {
        Error_RaiseText("Trying to delete non-existing font.");
        return;
    }
    RValue_AssignReal(result, Font_Delete(font) ? 1 : 0);
}

// The glyph cache sizes itself: accepted and ignored.
BUILTIN_HANDLER(F_FontSetCacheSize) { RValue_AssignReal(result, 0); }

constexpr NamedHandler kRows[] = {
    {"font_exists", F_FontExists},
    {"font_get_name", F_FontGetName},
    {"font_get_fontname", F_FontGetFontName},
    {"font_get_size", F_FontGetSize},
    {"font_get_bold", F_FontGetBold},
    {"font_get_italic", F_FontGetItalic},
    {"font_get_first", F_FontGetFirst},
    {"font_get_last", F_FontGetLast},
    {"font_add", F_FontAdd},
    {"font_add_enable_aa", F_FontAddEnableAa},
    {"font_add_get_enable_aa", F_FontAddGetEnableAa},
    {"font_add_sprite", F_FontAddSprite},
    {"font_add_sprite_ext", F_FontAddSpriteExt},
    {"font_replace_sprite", F_FontReplaceSprite},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt},
    {"font_delete", F_FontDelete},
    {"font_set_cache_size", F_FontSetCacheSize},
};

}  // namespace

std::span<const NamedHandler> FontResourceBuiltins() { return kRows; }
