#pragma once
// The primitive game code builds vertex by vertex (draw_primitive_begin, draw_vertex*,
// draw_primitive_end): up to 1001 vertices of one kind and texture, kept until the next begin.
#include <cstdint>

constexpr int kUserPrimitiveMaxVertices = 1001;

// Kinds 1..6 (point list .. triangle fan). The texture is -1 (none), a texture id that can be made
// resident, or a texture-page entry handle; anything else raises "Illegal texture supplied." and the
// primitive has no texture.
void GR_Draw_PrimitiveBegin(int kind, int64_t texture);
// Vertices past the 1001st are dropped. Colours take Colour_AlphaToByte(alpha) as their alpha byte;
// u and v are mapped into the page of a texture-page entry.
void GR_Draw_Vertex(float x, float y);
void GR_Draw_VertexColour(float x, float y, uint32_t colour, float alpha);
void GR_Draw_VertexTexture(float x, float y, float u, float v);
void GR_Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
// Draws what is stored when it makes at least one primitive of the kind; the vertices stay stored.
void GR_Draw_PrimitiveEnd();
