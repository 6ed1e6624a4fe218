#pragma once
// The shape data of vector sprites: a library of pre-tessellated shapes and embedded bitmaps, and a
// timeline of frames placing them with matrices and colour transforms. Read by the loader
// (vector_load.cpp, whose comment gives the record layout), drawn by vector_shape_draw.cpp and
// vector_frame_draw.cpp. Shape vertices and matrices are in twentieths of a pixel; bounds are in
// pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/gfx/matrix.h"

class CSprite;
struct GRTexture;

constexpr int32_t kVectorItemShape = 1;
constexpr int32_t kVectorItemBitmap = 2;
constexpr int32_t kVectorFillSolid = 1;
constexpr int32_t kVectorFillGradient = 2;
constexpr int32_t kVectorFillBitmap = 3;
// The scratch tables hold this many points: a part with more vertices is not drawn.
constexpr size_t kVectorMaxVerts = 65536;
// Pixels per shape unit.
constexpr float kVectorUnit = 0.05f;

struct VectorGradientRecord {
    int32_t ratio;    // the stop's place along the gradient, 0..255
    uint32_t colour;  // channel 0 in the low byte
};

// One fill style; `type` says which fields hold.
struct VectorFill {
    int32_t type = 0;     // kVectorFill*
    uint32_t colour = 0;  // solid
    // Gradient: kind 0 linear, 1 radial; the page entry holding its image (-1: the generated texture).
    int32_t gradientKind = 0;
    int32_t tpeIndex = -1;                      // see gradientKind
    std::vector<VectorGradientRecord> records;  // the colour stops, by ratio
    int32_t textureId = -1;        // the generated gradient texture (owned); -1 when none
    GRTexture* texture = nullptr;  // the texture drawn with: the page entry's or the generated one
    // Bitmap: the fill mode, the bitmap item id and its index in the item table (-1: none before it).
    int32_t bitmapMode = 0;
    int32_t bitmapId = 0;    // see bitmapMode
    int32_t bitmapItem = -1;  // see bitmapMode
    Matrix matrix = Matrix_Identity();  // gradient or bitmap space from shape space
};

// One part of a subshape: fill and stroke triangles over their vertices, with fringe edges and offsets.
struct VectorPart {
    int32_t fillIndex = -1, strokeIndex = -1;  // into the subshape's fills and stroke colours; -1: none
    std::vector<float> verts;         // x, y pairs
    std::vector<uint16_t> pairs;      // kept, not drawn
    std::vector<uint16_t> tris;       // three vertex indices each
    std::vector<float> strokeVerts;    // the stroke's x, y pairs
    std::vector<uint16_t> strokeTris;  // three stroke-vertex indices each
    std::vector<uint16_t> edges;      // two vertex indices each
    std::vector<float> offsets;       // one x, y pair per vertex
    std::vector<uint16_t> strokeEdges;  // the stroke's fringe edges, two indices each
    std::vector<float> strokeOffsets;   // one x, y pair per stroke vertex
};

struct VectorSubshape {
    std::vector<VectorPart> parts;  // drawn in order
    std::vector<std::unique_ptr<VectorFill>> fills;  // null for an unknown type
    std::vector<uint32_t> strokeColours;  // channel 0 in the low byte
};

// A shape (kind 1), a bitmap (kind 2) or an empty item of another kind.
struct VectorItem {
    int32_t kind = 0, id = 0;  // the item's kind and the id fills refer to it by
    float kept[4] = {};        // read, not used
    std::vector<VectorSubshape> subshapes;  // a shape's
    // Bitmap: its own texture (versions below 8) or its page entry (8 and up).
    int32_t textureId = -1;
    GRTexture* texture = nullptr;   // the bitmap's texture, whichever holds it
    int32_t tpeIndex = -1;          // the bitmap's page entry; -1 with a texture of its own
    int32_t width = 0, height = 0;  // the bitmap's pixels
};

// One item placed in a frame.
struct VectorPlacedObject {
    // Kind 0 draws nothing; the item's index; its depth; above 0, a clip mask over every object up
    // to that depth.
    int32_t kind = 0, item = 0, depth = 0, clipDepth = 0;
    // Per colour channel 0..3 (channel 0 the low byte of a colour).
    int32_t mul[4] = {}, add[4] = {}, fringeAdd[4] = {};
    float left = 0, right = 0, top = 0, bottom = 0;  // its bounds
    Matrix matrix = Matrix_Identity();               // item to frame space
};

struct VectorFrame {
    float left = 0, right = 0, top = 0, bottom = 0;  // the frame's bounds
    std::vector<VectorPlacedObject> objects;         // back to front
};

struct VectorTimeline {
    int32_t kept = 0;                                // read, not used
    float left = 0, right = 0, top = 0, bottom = 0;  // the bounds of every frame
    std::vector<VectorFrame> frames;                 // by frame index
};

// The row-vector 4 x 4 matrix of six stored floats: x' = f0 x + f1 y + f2, y' = f3 x + f4 y + f5.
Matrix Vector_MatrixFromSix(const float f[6]);
// The point (x, y) through m.
inline void Vector_Transform(const Matrix& m, float x, float y, float* ox, float* oy) {
    *ox = m.m[0] * x + m.m[4] * y + m.m[12];
    *oy = m.m[1] * x + m.m[5] * y + m.m[13];
}

// The colour of a gradient at a position 0..255 (0 for none or no records).
uint32_t Vector_GradientColourAt(const VectorFill* gradient, int32_t position);
// Makes the gradient's texture: 256 x 1 (linear) or 64 x 64 (radial); other kinds get none.
void Vector_MakeGradientTexture(VectorFill& gradient);
// Decodes an embedded image of a bitmap item (versions below 8) and makes its texture; an image the
// decoders refuse, or shorter than its kind needs, leaves texture id -1.
void Vector_DecodeBitmap(VectorItem& item, int32_t kind, int32_t width, int32_t height, const uint8_t* image,
                         size_t imageSize, const uint8_t* alpha, size_t alphaSize, const uint8_t* palette,
                         size_t paletteSize, const uint8_t* prefix, size_t prefixSize);

// What the frame drawing hands the shape drawing for one placed object.
struct VectorDrawArgs {
    Matrix matrix;          // shape units to the room
    float fringeScale = 1;  // fringe offsets are multiplied by this
    bool antialias = false;  // fringe edges are drawn
    bool textured = false;  // batches of 24-byte vertices
    Matrix gradientSpace;   // gradient square to 0..1
    // The draw colour and alpha per channel 0..255, and the fringe's (alpha 0).
    int32_t instance[4] = {}, fringeInstance[4] = {};
    const int32_t* mul = nullptr;        // the object's colour multipliers per channel, 256 = 1
    const int32_t* add = nullptr;        // the object's colour additions
    const int32_t* fringeAdd = nullptr;  // the additions the fringe takes
    GRTexture* texture = nullptr;  // of the sprite's first page entry, for solid fills and strokes
    float u = 0, v = 0;  // that entry's top-left in the texture, where solid colour is sampled
};
// Draws one shape item of the sprite; returns the triangles written (two per fringe edge).
int32_t Vector_DrawShapeItem(const CSprite& sprite, const VectorItem& item, const VectorDrawArgs& args);
