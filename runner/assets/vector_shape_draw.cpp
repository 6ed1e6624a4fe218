// Drawing one vector shape item: every part's fill triangles (solid, gradient or bitmap) and stroke
// triangles, each with its anti-aliasing fringe, written to the batcher as triangle lists. Vertices
// are transformed into two scratch tables reused by every draw; nothing is allocated per draw.
#include <algorithm>
#include <cstring>

#include "runner/assets/assets_state.h"
#include "runner/assets/sprite.h"
#include "runner/assets/vector_data.h"
#include "runner/core/base/console.h"
#include "runner/core/draw_state.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/core_state.h"

namespace {

// Field order is the byte layout that Emit asks the batcher for as 24: two floats of texture
// coordinate, the colour, then the position, six 4-byte fields with no padding. A field added or
// moved here breaks that match.
struct V24 {
    float u, v;
    uint32_t colour;
    float x, y, z;
};
// The untextured counterpart, 16 bytes, asked for as layout 16. Put chooses between the two by the
// same flag as Emit, so the stride and the bytes written agree.
struct V16 {
    float x, y, z;
    uint32_t colour;
};

uint32_t Clamp8(int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, 255)); }

// Vertex colour of a solid fill (fill colour given) or of a textured fill (without the fill term).
uint32_t Colour(const uint32_t* fill, const int32_t instance[4], const int32_t* mul, const int32_t* add) {
    // Each byte is worked out alone, with 256 as the factor that means "unchanged". A fill byte of
    // 255 with instance 128 and mul 256 gives 127, then add is applied. Without a fill, 256 and
    // 256 give 256, which Clamp8 brings down to 255 so that it cannot spill into the next channel.
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const int64_t v = fill ? ((((int64_t((*fill >> (8 * c)) & 0xFF) * instance[c]) >> 8) * mul[c]) >> 8) + add[c]
                               : ((int64_t(mul[c]) * instance[c]) >> 8) + add[c];
        out |= Clamp8(v) << (8 * c);
    }
    return out;
}

// How positions in shape space become texture coordinates: a fixed (u, v), or through a matrix
// into 0..1 (or texels) and then onto a place of a page.
struct UvMap {
    // Solid fills and strokes keep this default and give one (u, v) to every vertex;
    // SetUpTexturedFill turns it off.
    bool fixed = true;
    float u = 0, v = 0;
    Matrix m;
    float scaleX = 1, scaleY = 1, offX = 0, offY = 0;  // u = (offX + p.x * scaleX), likewise v
    void At(float x, float y, float* ou, float* ov) const {
        if (fixed) {
            *ou = u, *ov = v;
            return;
        }
        float px, py;
        Vector_Transform(m, x, y, &px, &py);
        *ou = offX + px * scaleX, *ov = offY + py * scaleY;
    }
};

// One pass (fill or stroke) of a part, ready to write.
struct Pass {
    // The pointers borrow from the part being drawn, so a Pass must not outlive it. Positions on
    // screen are not here: they sit in the shared scratch tables, which TransformPoints has to
    // fill first.
    const float* shape;    // stored vertices (x, y)
    const float* offsets;  // fringe offsets, or null without a fringe
    size_t count;
    const std::vector<uint16_t>* tris;
    const std::vector<uint16_t>* edges;
    uint32_t colour, fringeColour;
    GRTexture* texture;
    bool textured;
    UvMap uv;
    float fringeScale;
};

// Triangle-list space for `triangles`, in batches the batcher can take.
template <class Write>
int32_t Emit(const Pass& p, size_t total, size_t verticesEach, size_t perBatch, Write write) {
    // The total is cut into batches. With room for 1000 vertices and 3 per item, perBatch is 333,
    // so 700 triangles go out as 333, 333 and 34. perBatch must be at least 1 or the loop would
    // not advance.
    const int layout = p.textured ? 24 : 16;
    const size_t stride = p.textured ? sizeof(V24) : sizeof(V16);
    int32_t written = 0;
    for (size_t first = 0; first < total; first += perBatch) {
        const size_t n = std::min(perBatch, total - first);
        auto* out = static_cast<uint8_t*>(VertexBuilder_AllocVerts(4, p.textured ? p.texture : nullptr, layout,
                                                                   int(n * verticesEach)));
        // When no space is given, the rest of the pass is dropped and the count covers only what
        // was written.
        if (!out) break;
        for (size_t i = 0; i < n; ++i) write(first + i, out + i * verticesEach * stride);
        written += int32_t(n);
    }
    return written;
}

void Put(const Pass& p, uint8_t* at, const float* screen, size_t i, bool fringe) {
    const float z = Core_State().draw.depth;
    const uint32_t colour = fringe ? p.fringeColour : p.colour;
    if (!p.textured) {
        const V16 v{screen[i * 2], screen[i * 2 + 1], z, colour};
        std::memcpy(at, &v, sizeof v);
        return;
    }
    // Texture coordinates come from the stored shape position, not the screen one, so the picture
    // moves with the shape. A fringe vertex shifts by its offset first, to sample where it really
    // lies.
    float sx = p.shape[i * 2], sy = p.shape[i * 2 + 1];
    if (fringe) sx += p.offsets[i * 2] * p.fringeScale, sy += p.offsets[i * 2 + 1] * p.fringeScale;
    V24 v{0, 0, colour, screen[i * 2], screen[i * 2 + 1], z};
    p.uv.At(sx, sy, &v.u, &v.v);
    std::memcpy(at, &v, sizeof v);
}

int32_t DrawPass(const Pass& p, bool antialias) {
    // The floor of 6 keeps limit / 6 at 1 or more, enough for one fringe quad per batch.
    const size_t limit = size_t(std::max(VertexBuilder_GetMaxVerts(), 6));
    const size_t stride = p.textured ? sizeof(V24) : sizeof(V16);
    const std::vector<uint16_t>& tris = *p.tris;
    const float* points = Assets_State().vectorDraw.points;
    const float* fringe = Assets_State().vectorDraw.fringe;
    // Indices were checked against the part's vertex table by PartSound at load, so they are used
    // here unchecked.
    int32_t written = Emit(p, tris.size() / 3, 3, limit / 3, [&](size_t t, uint8_t* out) {
        for (size_t k = 0; k < 3; ++k) Put(p, out + k * stride, points, tris[t * 3 + k], false);
    });
    if (!antialias || !p.offsets) return written;
    const std::vector<uint16_t>& edges = *p.edges;
    // Each edge becomes a quad of two triangles, (a, b, a') and (a', b, b'), where the primed
    // points are the pushed-out copies. The colour runs from the pass colour on the edge to
    // fringeColour outside. Emit counts edges, hence the doubling to get triangles.
    written += 2 * Emit(p, edges.size() / 2, 6, limit / 6, [&](size_t e, uint8_t* out) {
        const uint16_t a = edges[e * 2], b = edges[e * 2 + 1];
        Put(p, out, points, a, false);
        Put(p, out + stride, points, b, false);
        Put(p, out + 2 * stride, fringe, a, true);
        Put(p, out + 3 * stride, fringe, a, true);
        Put(p, out + 4 * stride, points, b, false);
        Put(p, out + 5 * stride, fringe, b, true);
    });
    return written;
}

// The vertices through the matrix, and with a fringe their copies pushed out by the offsets.
void TransformPoints(const Matrix& m, const float* shape, size_t count, const float* offsets, size_t offsetCount,
                     float fringeScale) {
    float* points = Assets_State().vectorDraw.points;
    float* fringe = Assets_State().vectorDraw.fringe;
    for (size_t i = 0; i < count; ++i) Vector_Transform(m, shape[i * 2], shape[i * 2 + 1], &points[i * 2], &points[i * 2 + 1]);
    // The fringe table then keeps whatever an earlier draw left in it; DrawPass does not read it
    // when the pass has no offsets.
    if (!offsets) return;
    for (size_t i = 0; i < offsetCount && i < count; ++i) {
        // The offset is a direction, so only the 2 x 2 part of the matrix applies; the translation
        // is already in the transformed point. With m[0] = 2, m[4] = 0, an offset of 0.5 and a
        // scale of 1, a point at x = 10 gets its copy at x = 11.
        const float ox = offsets[i * 2] * fringeScale, oy = offsets[i * 2 + 1] * fringeScale;
        fringe[i * 2] = points[i * 2] + m.m[0] * ox + m.m[4] * oy;
        fringe[i * 2 + 1] = points[i * 2 + 1] + m.m[1] * ox + m.m[5] * oy;
    }
}

void SetAddress(uint32_t mode) {
    GR_RenderStates().SetSamplerState(0, SS::addressu, mode);
    GR_RenderStates().SetSamplerState(0, SS::addressv, mode);
}

// The page texture of the sprite's entry `index`, with the entry; null when it cannot be fetched.
TexturePage* PageOf(const CSprite& s, int32_t index, const TexturePageEntry** entry) {
    if (index < 0 || index >= s.numTPEs || !s.tpes || !s.tpes[index]) return nullptr;
    *entry = s.tpes[index];
    // Callers divide by the page size, so a page with a zero dimension counts as not fetched. The
    // entry is meant for use only when the result is not null.
    TexturePage* page = GR_Texture_Fetch((*entry)->texture, {.viaGroup = true});
    return page && page->texture && page->width > 0 && page->height > 0 ? page : nullptr;
}

// NoFill leaves out this fill but still lets the part's stroke draw. EndSubshape also drops that
// stroke and all later parts of the subshape; the next subshape goes on.
enum class FillSetup { Draw, NoFill, EndSubshape };

// Texture and coordinates of a gradient or bitmap fill.
FillSetup SetUpTexturedFill(const CSprite& s, const VectorFill& fill, const VectorDrawArgs& a, Pass& p) {
    p.textured = true;
    p.uv.fixed = false;
    if (fill.type == kVectorFillGradient) {
        Matrix_Multiply(&p.uv.m, fill.matrix, a.gradientSpace);
        const TexturePageEntry* e = nullptr;
        if (fill.tpeIndex >= 0) {
            TexturePage* page = PageOf(s, fill.tpeIndex, &e);
            if (!page) return FillSetup::EndSubshape;
            p.texture = page->texture;
            // The range 0..1 is laid from the entry's first texel to its last, hence w - 1. An
            // entry at x = 10 with w = 256 on a page 1024 wide maps 0 to 10/1024 and 1 to
            // 265/1024, so it does not reach the neighbouring entry.
            p.uv.offX = float(e->x) / float(page->width), p.uv.offY = float(e->y) / float(page->height);
            p.uv.scaleX = float(e->w - 1) / float(page->width), p.uv.scaleY = float(e->h - 1) / float(page->height);
        } else {
            // Without a page entry, the fill uses the texture that Vector_MakeGradientTexture made
            // at load.
            p.texture = fill.texture;
        }
        if (!p.texture) return FillSetup::NoFill;
        SetAddress(1);
        return FillSetup::Draw;
    }
    if (fill.bitmapItem < 0 || fill.bitmapItem >= s.numVectorItems) return FillSetup::NoFill;
    const VectorItem& item = *s.vectorItems[fill.bitmapItem];
    // Unlike a gradient's, this matrix yields bitmap texels, so the scales below must also divide
    // by the bitmap's size.
    p.uv.m = fill.matrix;
    if (item.tpeIndex >= 0) {
        const TexturePageEntry* e = nullptr;
        TexturePage* page = PageOf(s, item.tpeIndex, &e);
        if (!page) return FillSetup::EndSubshape;
        p.texture = page->texture;
        const float ow = e->original_width > 0 ? float(e->original_width) : 1;
        const float oh = e->original_height > 0 ? float(e->original_height) : 1;
        p.uv.offX = float(e->x) / float(page->width), p.uv.offY = float(e->y) / float(page->height);
        // The entry may be stored smaller than its original. With an original width of 200, w =
        // 100 and a page 1000 wide, texel 100 lands 0.05 past offX, halfway across the entry.
        p.uv.scaleX = float(e->w) / ow / float(page->width), p.uv.scaleY = float(e->h) / oh / float(page->height);
    } else {
        p.texture = item.texture;
        p.uv.scaleX = item.width > 0 ? 1.0f / float(item.width) : 0;
        p.uv.scaleY = item.height > 0 ? 1.0f / float(item.height) : 0;
    }
    if (!p.texture) return FillSetup::NoFill;
    // Modes 0 and 2 give address mode 0; other values, such as 1 and 3, give 1.
    SetAddress((fill.bitmapMode & ~2) != 0 ? 1 : 0);
    return FillSetup::Draw;
}

}  // namespace

// Returns the number of triangles written, fringes included. Fill and stroke share the scratch
// tables, so each pass must be transformed and drawn before the next one is transformed.
int32_t Vector_DrawShapeItem(const CSprite& s, const VectorItem& item, const VectorDrawArgs& a) {
    if (item.kind != kVectorItemShape) return 0;
    int32_t written = 0;
    for (const VectorSubshape& sub : item.subshapes) {
        for (const VectorPart& part : sub.parts) {
            const size_t verts = part.verts.size() / 2;
            if (part.fillIndex >= 0 && !part.tris.empty()) {
                // Tested before TransformPoints writes to the scratch tables. The continue leaves
                // out the whole part, its stroke included.
                if (verts > kVectorMaxVerts) {
                    Console_PrintfDebug("SWF subshape has too many verts!!\n");
                    continue;
                }
                const bool fringe = a.antialias && !part.offsets.empty();
                if (fringe && part.offsets.size() / 2 > kVectorMaxVerts) {
                    Console_PrintfDebug("SWF subshape has too many aa verts!!\n");
                    continue;
                }
                const VectorFill* fill = sub.fills[size_t(part.fillIndex)].get();
                // A fill of unknown type was kept as null by ReadFill, so that later fill indices
                // still match. It draws nothing, but the stroke below does.
                if (fill) {
                    TransformPoints(a.matrix, part.verts.data(), verts, fringe ? part.offsets.data() : nullptr,
                                    part.offsets.size() / 2, a.fringeScale);
                    Pass p{part.verts.data(), fringe ? part.offsets.data() : nullptr, verts, &part.tris, &part.edges,
                           0, 0, a.texture, a.textured, {}, a.fringeScale};
                    p.uv.u = a.u, p.uv.v = a.v;
                    FillSetup setup = FillSetup::Draw;
                    if (fill->type == kVectorFillSolid) {
                        // Only the outer vertices take the fringe instance and fringe add values,
                        // which lets the edge fade without changing the interior.
                        p.colour = Colour(&fill->colour, a.instance, a.mul, a.add);
                        p.fringeColour = Colour(&fill->colour, a.fringeInstance, a.mul, a.fringeAdd);
                    } else {
                        p.colour = Colour(nullptr, a.instance, a.mul, a.add);
                        p.fringeColour = Colour(nullptr, a.fringeInstance, a.mul, a.fringeAdd);
                        setup = SetUpTexturedFill(s, *fill, a, p);
                    }
                    // This leaves the loop over parts, not the one over subshapes.
                    if (setup == FillSetup::EndSubshape) break;
                    if (setup == FillSetup::Draw) written += DrawPass(p, a.antialias);
                }
            }
            if (part.strokeIndex >= 0 && !part.strokeTris.empty()) {
                const size_t count = std::min(part.strokeVerts.size() / 2, kVectorMaxVerts);
                const size_t offsets = std::min(part.strokeOffsets.size() / 2, kVectorMaxVerts);
                const bool fringe = a.antialias && offsets > 0;
                TransformPoints(a.matrix, part.strokeVerts.data(), count, fringe ? part.strokeOffsets.data() : nullptr,
                                offsets, a.fringeScale);
                // PartSound dropped parts whose stroke index lies outside this table, so no check
                // is needed here.
                const uint32_t colour = sub.strokeColours[size_t(part.strokeIndex)];
                Pass p{part.strokeVerts.data(), fringe ? part.strokeOffsets.data() : nullptr, count, &part.strokeTris,
                       &part.strokeEdges, Colour(&colour, a.instance, a.mul, a.add),
                       Colour(&colour, a.fringeInstance, a.mul, a.fringeAdd), a.texture, a.textured, {}, a.fringeScale};
                p.uv.u = a.u, p.uv.v = a.v;
                written += DrawPass(p, a.antialias);
            }
        }
    }
    return written;
}
