// The text built-ins: font and alignment state, measuring, and the draw_text family.
#include <algorithm>
#include <cmath>

#include "runner/core/builtin_args.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/draw/draw_handlers.h"
#include "runner/draw/text_layout.h"

namespace {

float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }
// The cast keeps the bits of a negative number, so -1 becomes 0xFFFFFFFF.
uint32_t C(const RValue* args, int argc, int i) { return uint32_t(Arg_GetInt32(args, argc, i)); }

// Measuring arguments: rounded half away from zero within the 32-bit range.
int32_t Rounded(const RValue* args, int argc, int i) {
    const double v = Arg_GetReal(args, argc, i);
    // NaN has to be caught first: clamp would pass it through, and converting it to an integer is
    // undefined.
    if (std::isnan(v)) return 0;
    // Both limits are whole numbers that a double holds exactly, so rounding after the clamp
    // cannot leave the range. 2.5 gives 3, -2.5 gives -3 and 3000000000 gives 2147483647.
    return int32_t(std::round(std::clamp(v, -2147483648.0, 2147483647.0)));
}

void ReturnInt(RValue* result, int32_t value) { RValue_InitFromInt(result, value); }

// x, y and the text are arguments 0..2; separation and width (the _ext forms) 3 and 4.
struct TextArgs {
    float x, y;
    const char* text;
    int32_t sep, width;
    int next;  // the first argument after these
};
TextArgs ReadText(const RValue* args, int argc, bool ext) {
    // The plain forms pass -1 for separation and width, as string_width and string_height do, and
    // their further arguments start at 3.
    if (!ext) return {F(args, argc, 0), F(args, argc, 1), Arg_GetString(args, argc, 2), -1, -1, 3};
    return {F(args, argc, 0), F(args, argc, 1), Arg_GetString(args, argc, 2), Arg_GetInt32(args, argc, 3),
            Arg_GetInt32(args, argc, 4), 5};
}
void Text(const RValue* args, int argc, bool ext) {
    const TextArgs t = ReadText(args, argc, ext);
    GR_Text_Draw(t.x, t.y, t.text, t.sep, t.width);
}
void TextColour(const RValue* args, int argc, bool ext) {
    const TextArgs t = ReadText(args, argc, ext);
    // Four colours and a float follow the text: arguments 3..7 in the plain form, 5..9 in the _ext
    // form.
    const int n = t.next;
    GR_Text_DrawColour(t.x, t.y, t.text, t.sep, t.width, C(args, argc, n), C(args, argc, n + 1), C(args, argc, n + 2),
                       C(args, argc, n + 3), F(args, argc, n + 4));
}
void TextTransformed(const RValue* args, int argc, bool ext) {
    const TextArgs t = ReadText(args, argc, ext);
    // Three floats follow: arguments 3..5, or 5..7 in the _ext form.
    const int n = t.next;
    GR_Text_DrawTransformed(t.x, t.y, t.text, t.sep, t.width, F(args, argc, n), F(args, argc, n + 1),
                            F(args, argc, n + 2));
}
void TextTransformedColour(const RValue* args, int argc, bool ext) {
    const TextArgs t = ReadText(args, argc, ext);
    // Three floats, four colours and a last float follow: arguments 3..10, or 5..12 in the _ext
    // form. A change to ReadText's count moves them all.
    const int n = t.next;
    GR_Text_DrawTransformedColour(t.x, t.y, t.text, t.sep, t.width, F(args, argc, n), F(args, argc, n + 1),
                                  F(args, argc, n + 2), C(args, argc, n + 3), C(args, argc, n + 4),
                                  C(args, argc, n + 5), C(args, argc, n + 6), F(args, argc, n + 7));
}

}  // namespace

BUILTIN_HANDLER(F_DrawGetFont) {
    // The type goes in the high 32 bits and the font index in the low 32. The index is made
    // unsigned first; otherwise a -1 would be sign-extended and overwrite the type with ones.
    result->i64 = int64_t(uint64_t(kRefTypeFont) << 32 | uint32_t(GR_Text_GetFont()));
    result->kind = KIND_REF;
}
BUILTIN_HANDLER(F_DrawSetFont) {
    // The cast keeps the low 32 bits, the half where F_DrawGetFont puts the index.
    GR_Text_SetFont(int32_t(Arg_GetRefRaw(args, argc, 0, kRefTypeFont, false)));
}
BUILTIN_HANDLER(F_DrawGetHalign) { ReturnInt(result, GR_Text_GetHAlign()); }
BUILTIN_HANDLER(F_DrawSetHalign) { GR_Text_SetHAlign(Arg_GetInt32(args, argc, 0)); }
BUILTIN_HANDLER(F_DrawGetValign) { ReturnInt(result, GR_Text_GetVAlign()); }
BUILTIN_HANDLER(F_DrawSetValign) { GR_Text_SetVAlign(Arg_GetInt32(args, argc, 0)); }
BUILTIN_HANDLER(F_StringWidth) { ReturnInt(result, GR_Text_Width(Arg_GetString(args, argc, 0), -1, -1)); }
BUILTIN_HANDLER(F_StringHeight) { ReturnInt(result, GR_Text_Height(Arg_GetString(args, argc, 0), -1, -1)); }
BUILTIN_HANDLER(F_StringWidthExt) {
    // Separation and width go through Rounded here, while the drawing forms read theirs with
    // Arg_GetInt32.
    ReturnInt(result, GR_Text_Width(Arg_GetString(args, argc, 0), Rounded(args, argc, 1), Rounded(args, argc, 2)));
}
BUILTIN_HANDLER(F_StringHeightExt) {
    ReturnInt(result, GR_Text_Height(Arg_GetString(args, argc, 0), Rounded(args, argc, 1), Rounded(args, argc, 2)));
}
BUILTIN_HANDLER(F_DrawText) { Text(args, argc, false); }
BUILTIN_HANDLER(F_DrawTextExt) { Text(args, argc, true); }
BUILTIN_HANDLER(F_DrawTextColour) { TextColour(args, argc, false); }
BUILTIN_HANDLER(F_DrawTextExtColour) { TextColour(args, argc, true); }
BUILTIN_HANDLER(F_DrawTextTransformed) { TextTransformed(args, argc, false); }
BUILTIN_HANDLER(F_DrawTextExtTransformed) { TextTransformed(args, argc, true); }
BUILTIN_HANDLER(F_DrawTextTransformedColour) { TextTransformedColour(args, argc, false); }
BUILTIN_HANDLER(F_DrawTextExtTransformedColour) { TextTransformedColour(args, argc, true); }
