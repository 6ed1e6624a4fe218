// draw_triangle*, draw_primitive_begin/end and draw_vertex*.
#include "runner/core/builtin_args.h"
#include "runner/draw/draw_handlers.h"
#include "runner/draw/shapes.h"
#include "runner/draw/user_primitive.h"

namespace {
float F(const RValue* args, int argc, int i) { return Arg_GetFloat(args, argc, i); }
// Read as signed and then converted, so the bits survive: -1 becomes 0xFFFFFFFF.
uint32_t C(const RValue* args, int argc, int i) { return uint32_t(Arg_GetInt32(args, argc, i)); }
}  // namespace

// The outline is read as a real and counts when above 0.
BUILTIN_HANDLER(F_DrawTriangle) {
    GR_Draw_Triangle(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4),
                     F(args, argc, 5), Arg_GetReal(args, argc, 6) > 0);
}

// The outline goes through Arg_GetBool here, so 0.3 outlines in F_DrawTriangle but fills in this
// one.
BUILTIN_HANDLER(F_DrawTriangleColor) {
    GR_Draw_TriangleColour(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3), F(args, argc, 4),
                           F(args, argc, 5), C(args, argc, 6), C(args, argc, 7), C(args, argc, 8),
                           Arg_GetBool(args, argc, 9));
}

// The -1 takes the place of the texture that F_DrawPrimitiveBeginTexture passes.
BUILTIN_HANDLER(F_DrawPrimitiveBegin) { GR_Draw_PrimitiveBegin(Arg_GetInt32(args, argc, 0), -1); }

// The texture argument may arrive as a number or as a pointer, so it must not be read with
// Arg_GetInt32.
BUILTIN_HANDLER(F_DrawPrimitiveBeginTexture) {
    GR_Draw_PrimitiveBegin(Arg_GetInt32(args, argc, 0), Arg_GetNumberOrPointer(args, argc, 1));
}

BUILTIN_HANDLER(F_DrawPrimitiveEnd) { GR_Draw_PrimitiveEnd(); }

// The vertex handlers add to the primitive opened by a begin handler, so scripts call them between
// begin and end.
BUILTIN_HANDLER(F_DrawVertex) { GR_Draw_Vertex(F(args, argc, 0), F(args, argc, 1)); }

BUILTIN_HANDLER(F_DrawVertexColor) {
    GR_Draw_VertexColour(F(args, argc, 0), F(args, argc, 1), C(args, argc, 2), F(args, argc, 3));
}

BUILTIN_HANDLER(F_DrawVertexTexture) {
    GR_Draw_VertexTexture(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3));
}

// Position, texture coordinates, colour, alpha: the colour moves to index 4, against 2 in
// F_DrawVertexColor.
BUILTIN_HANDLER(F_DrawVertexTextureColor) {
    GR_Draw_VertexTextureColour(F(args, argc, 0), F(args, argc, 1), F(args, argc, 2), F(args, argc, 3),
                                C(args, argc, 4), F(args, argc, 5));
}
