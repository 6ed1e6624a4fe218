// The text-element built-ins: a string placed on a layer with a font, transform, colour, origin,
// alignment, spacing and an optional wrapping frame. Values are stored as given.
#include "runner/layers/text_element_builtins.h"

#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_fields.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_state.h"

using namespace RoomLayerManager;

namespace {

// The source is asked on each call and nothing is cached, so a changed font table counts at once.
// Without a source the count is 0 and FontArg rejects every index.
int32_t FontCount() {
    const LayerFontCountSource count = Layer_State().installed.fontCount;
    return count ? count() : 0;
}

constexpr auto Find = LayerField_Element<TextElement, eLayerElement_Text>;
TextElement* FindArg(const RValue* args, int argc) { return Find(Arg_GetInt32(args, argc, 0)); }
// No row overrides Result, so the field setters pass -1, while the handwritten setters below
// (F_HAlign, F_VAlign, F_Font, F_Text) answer 0.
template <auto Field, int Result = -1>
constexpr BuiltinHandler Set = LayerField_Set<TextElement, Find, Field, Result>;
// A missing element answers what a new one holds.
template <auto Field, int Missing>
constexpr BuiltinHandler Get = LayerField_Get<TextElement, Find, Field, Missing>;

// A font reference or slot number; -1 after the reference error.
int32_t FontArg(const RValue* args, int argc, int i) {
    const int32_t count = FontCount();
    const int32_t font = Arg_GetRefIndex(args, argc, i, kRefTypeFont, count, nullptr);
    // The range is tested again here so that callers need only check for a negative value. With a
    // count of 5, indices 0 to 4 pass and 5 becomes -1.
    return font >= 0 && font < count ? font : -1;
}

// Layer and font are both settled before an element is taken from the pool, so a bad argument
// answers -1 and leaves nothing to give back.
BUILTIN_HANDLER(F_Create) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 5, "layer_textitem_create() - wrong number of arguments")) return;
    RoomLayers* room = GetTargetRoom();
    CRoomLayer* layer = LayerArgs_LayerOrRaise(room, args, argc, "layer_textitem_create() - could not find specified layer in current room\n");
    if (!layer) return;
    const int32_t font = FontArg(args, argc, 3);
    if (font < 0) return;
    auto* t = ElementPool_TakeAs<TextElement>(eLayerElement_Text);
    t->fontIndex = font;
    t->x = Arg_GetFloat(args, argc, 1);
    t->y = Arg_GetFloat(args, argc, 2);
    // The element owns its text: F_Text later releases it with LayerText_Free, so it must be a
    // LayerText_Copy result and never the argument's own string.
    t->text = LayerText_Copy(Arg_GetString(args, argc, 4));
    LayerResult_Real(result, LayerArgs_AddElement(room, layer, t));
}

BUILTIN_HANDLER(F_Exists) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    LayerResult_Real(result, LayerArgs_ElementOfKindOnLayer(GetTargetRoom(), args, argc, eLayerElement_Text) ? 1 : 0);
}

// Names are looked up across kinds, so an element that is not text is turned into -1 by the kind
// test.
BUILTIN_HANDLER(F_GetId) {
    LayerResult_Real(result, -1);
    if (!LayerArgs_Count(argc, 2)) return;
    const CRoomLayer* layer = Layer_FromArgument(GetTargetRoom(), args, argc, 0);
    const CRoomLayerElement* e = LayerArgs_NamedOnLayer(layer, Arg_GetString(args, argc, 1));
    if (e && e->kind == eLayerElement_Text) LayerResult_Real(result, e->id);
}

// Horizontal alignment in bits 0-7, vertical in bits 8-15; setting the vertical one clears the rest.
BUILTIN_HANDLER(F_HAlign) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    // Only the low byte changes. With alignment 0x0100 and argument 2 the result is 0x0102; an
    // argument of 258 also gives 2, since just its low byte is used.
    if (TextElement* t = FindArg(args, argc))
        t->alignment = (t->alignment & ~0xFF) | (Arg_GetInt32(args, argc, 1) & 0xFF);
}
BUILTIN_HANDLER(F_VAlign) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    // The low byte is kept and the new value moved up by 8: 0x0102 with argument 2 becomes 0x0202.
    // To set both alignments, either order works, as each setter preserves the other's byte.
    if (TextElement* t = FindArg(args, argc))
        t->alignment = (t->alignment & 0xFF) | ((Arg_GetInt32(args, argc, 1) & 0xFF) << 8);
}
// Shift picks the byte: 0 reads the horizontal alignment and 8 the vertical one, so 0x0102 answers
// 2 and 1. A missing element keeps the real 0 set at the start.
template <int Shift>
BUILTIN_HANDLER(F_GetAlign) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 1)) return;
    if (const TextElement* t = FindArg(args, argc)) LayerResult_Int32(result, (t->alignment >> Shift) & 0xFF);
}

// The element is looked up first, so for a missing one the font argument is not examined and
// raises no reference error. A rejected font leaves the current one in place.
BUILTIN_HANDLER(F_Font) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    TextElement* t = FindArg(args, argc);
    if (!t) return;
    const int32_t font = FontArg(args, argc, 1);
    if (font >= 0) t->fontIndex = font;
}
// Answers a typed font reference rather than a bare number; only a missing element or a wrong
// argument count leaves the plain 0.
BUILTIN_HANDLER(F_GetFont) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 1)) return;
    if (const TextElement* t = FindArg(args, argc)) LayerResult_Ref(result, kRefTypeFont, t->fontIndex);
}

BUILTIN_HANDLER(F_Text) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 2)) return;
    TextElement* t = FindArg(args, argc);
    if (!t) return;
    // The copy is made before the old text is freed, so the order holds even if the argument and
    // the element share the same characters. The pointer is replaced right after the free and
    // never stays dangling.
    char* copy = LayerText_Copy(Arg_GetString(args, argc, 1));
    LayerText_Free(t->text);
    t->text = copy;
}
// A missing element answers the number 0, not an empty string.
BUILTIN_HANDLER(F_GetText) {
    LayerResult_Real(result, 0);
    if (!LayerArgs_Count(argc, 1)) return;
    if (const TextElement* t = FindArg(args, argc)) LayerResult_String(result, t->text);
}

// The second value in the Get rows repeats a default of TextElement (scales and alpha 1, frame
// sizes -1, blend 0xFFFFFF), so a changed default has to be changed here too. Alignment, font and
// text have their own handlers because they are packed, range-checked or owned.
const LayerBuiltinRow kRows[] = {
    {"layer_text_get_id", F_GetId},
    {"layer_text_exists", F_Exists},
    {"layer_text_create", F_Create},
    {"layer_text_destroy", LayerBuiltin_DestroyElement},
    {"layer_text_x", Set<&TextElement::x>},
    {"layer_text_y", Set<&TextElement::y>},
    {"layer_text_angle", Set<&TextElement::angle>},
    {"layer_text_xscale", Set<&TextElement::xScale>},
    {"layer_text_yscale", Set<&TextElement::yScale>},
    {"layer_text_blend", Set<&TextElement::blend>},
    {"layer_text_alpha", Set<&TextElement::alpha>},
    {"layer_text_font", F_Font},
    {"layer_text_xorigin", Set<&TextElement::xOrigin>},
    {"layer_text_yorigin", Set<&TextElement::yOrigin>},
    {"layer_text_text", F_Text},
    {"layer_text_halign", F_HAlign},
    {"layer_text_valign", F_VAlign},
    {"layer_text_charspacing", Set<&TextElement::charSpacing>},
    {"layer_text_linespacing", Set<&TextElement::lineSpacing>},
    {"layer_text_framew", Set<&TextElement::frameWidth>},
    {"layer_text_frameh", Set<&TextElement::frameHeight>},
    {"layer_text_wrap", Set<&TextElement::wrap>},
    {"layer_text_get_x", Get<&TextElement::x, 0>},
    {"layer_text_get_y", Get<&TextElement::y, 0>},
    {"layer_text_get_xscale", Get<&TextElement::xScale, 1>},
    {"layer_text_get_yscale", Get<&TextElement::yScale, 1>},
    {"layer_text_get_angle", Get<&TextElement::angle, 0>},
    {"layer_text_get_blend", LayerField_GetUnsigned<TextElement, Find, &TextElement::blend, 0xFFFFFF>},
    {"layer_text_get_alpha", Get<&TextElement::alpha, 1>},
    {"layer_text_get_font", F_GetFont},
    {"layer_text_get_xorigin", Get<&TextElement::xOrigin, 0>},
    {"layer_text_get_yorigin", Get<&TextElement::yOrigin, 0>},
    {"layer_text_get_text", F_GetText},
    {"layer_text_get_halign", F_GetAlign<0>},
    {"layer_text_get_valign", F_GetAlign<8>},
    {"layer_text_get_charspacing", Get<&TextElement::charSpacing, 0>},
    {"layer_text_get_linespacing", Get<&TextElement::lineSpacing, 0>},
    {"layer_text_get_framew", Get<&TextElement::frameWidth, -1>},
    {"layer_text_get_frameh", Get<&TextElement::frameHeight, -1>},
    {"layer_text_get_wrap", Get<&TextElement::wrap, 0>},
};

}  // namespace

// Keeps only the function pointer; a later call replaces it, and null brings the count back to 0.
void LayerText_InstallFontCount(LayerFontCountSource source) { Layer_State().installed.fontCount = source; }

std::span<const LayerBuiltinRow> TextElementBuiltins_Rows() { return kRows; }
