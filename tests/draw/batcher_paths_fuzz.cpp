// A stream of draws through the batcher on the null device, as a frame makes them: sprites from
// texture-page entries (plain, turned, scaled, tinted, translucent, parts, corner colours, placed
// corners, tiles) on two pages and a surface's texture, shapes, render-state changes, corner-id mode,
// surface targets set and reset, flushes and frame ends. After every draw the open batch's record
// must describe its vertices: the leading quads it counts as listed quads are, and those it counts
// as white are opaque white. A checked draw is made twice, once right after a flush (the general
// path that opens a batch) and once appended (the direct quad write where it applies); both must
// write the same vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "runner/core/core_state.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/shapes.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/gfx_state.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_table.h"
#include "tests/support/fuzz/fuzz_bytes.h"

namespace {

struct Pages {
    int ids[3] = {-1, -1, -1};  // two pages and a surface's texture
    int surfaces[2] = {-1, -1};
};

const Pages& Setup() {
    static Pages pages = [] {
        Pages p;
        Runner_SharedBlock()->windowWidth = 64;
        Runner_SharedBlock()->windowHeight = 48;
        Gpu_SetHardwareDisabled(true);
        if (!GR_D3D_Init(nullptr, 64, 48, 0)) std::abort();
        std::vector<uint32_t> pixels(64 * 32, 0xFF80FF80u);
        p.ids[0] = GR_Texture_CreateFromPixels(64, 32, pixels.data(), int(pixels.size() * 4), 6);
        p.ids[1] = GR_Texture_CreateFromPixels(16, 16, pixels.data(), 16 * 16 * 4, 6);
        p.surfaces[0] = GR_Surface_Create(32, 24, -1, 6);
        p.surfaces[1] = GR_Surface_Create(8, 8, -1, 6);
        p.ids[2] = GR_Surface_GetTexture(p.surfaces[0]);
        return p;
    }();
    return pages;
}

struct Vertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

// The open batch's bookkeeping of listed and white quads matches its vertices.
void CheckOpenBatch() {
    const Batcher& b = Gfx_State().batcher;
    if (b.type < 0 || b.count == 0) return;
    if (b.knownQuads > b.count || b.knownWhite > b.knownQuads || b.knownQuads % 6 || b.knownWhite % 6) std::abort();
    if (b.knownQuads == 0) return;
    if (b.type != 4 || b.layout != 24) std::abort();
    const auto* v = reinterpret_cast<const Vertex*>(b.staging);
    for (int q = 0; q < b.knownQuads; q += 6) {
        if (std::memcmp(&v[q + 2], &v[q + 3], sizeof(Vertex)) || std::memcmp(&v[q], &v[q + 5], sizeof(Vertex)))
            std::abort();
    }
    for (int i = 0; i < b.knownWhite; ++i)
        if (v[i].colour != 0xFFFFFFFFu) std::abort();
}

struct Draw {
    uint8_t kind;
    TexturePageEntry tpe;
    float f[10];
    uint32_t colours[4];
};

// The whole-frame and part draws of one quad; false when it drew nothing.
void Make(const Draw& d) {
    TexturePageEntry tpe = d.tpe;
    const float* f = d.f;
    switch (d.kind % 8) {
        case 0: GR_Texture_DrawTPE(&tpe, f[0], f[1], f[2], f[3], f[4], f[5], f[6], d.colours[0], f[7]); break;
        case 1: GR_Texture_DrawTPESimple(&tpe, f[2], f[3]); break;
        case 2: GR_Texture_DrawTPEPart(&tpe, f[0], f[1], f[8], f[9], f[2], f[3], f[4], f[5], f[6], d.colours[0], f[7]); break;
        case 3:
            GR_Texture_DrawTPEGeneral(&tpe, f[0], f[1], f[8], f[9], f[2], f[3], f[4], f[5], f[6], d.colours[0],
                                      d.colours[1], d.colours[2], d.colours[3], f[7]);
            break;
        case 4:
            GR_Texture_DrawTPEPos(&tpe, f[0], f[1], f[2], f[1], f[2], f[3], f[0], f[3], d.colours[0], f[7]);
            break;
        case 5: GR_Texture_Draw(tpe.texture, f[0], f[1], f[2], f[3], f[4], f[5], f[6], d.colours[0], f[7]); break;
        case 6: GR_Texture_DrawPart(tpe.texture, f[0], f[1], f[8], f[9], f[2], f[3], f[4], f[5], f[6], d.colours[0], f[7]); break;
        default:
            GR_Texture_DrawGeneral(tpe.texture, f[0], f[1], f[8], f[9], f[2], f[3], f[4], f[5], f[6], d.colours[0],
                                   d.colours[1], d.colours[2], d.colours[3], f[7]);
            break;
    }
}

std::vector<Vertex> Written(int before) {
    const Batcher& b = Gfx_State().batcher;
    if (b.layout != 24 || b.count <= before) return {};
    const auto* v = reinterpret_cast<const Vertex*>(b.staging);
    return std::vector<Vertex>(v + before, v + b.count);
}

Draw ReadDraw(fuzzbytes::Reader& in, const Pages& pages) {
    Draw d{};
    d.kind = in.U8();
    const uint8_t shape = in.U8();
    // Mostly frames that fit their page; sometimes any numbers, negative and empty crops included.
    if (shape < 200) {
        const int16_t w = int16_t(1 + in.U8() % 32), h = int16_t(1 + in.U8() % 32);
        const int16_t ox = int16_t(in.U8() % 4), oy = int16_t(in.U8() % 4);
        d.tpe = {int16_t(in.U8() % 32), int16_t(in.U8() % 16), w, h, ox, oy, w, h, int16_t(w + ox + in.U8() % 3),
                 int16_t(h + oy + in.U8() % 3), 0};
    } else {
        for (int16_t* field : {&d.tpe.x, &d.tpe.y, &d.tpe.w, &d.tpe.h, &d.tpe.x_offset, &d.tpe.y_offset,
                               &d.tpe.crop_width, &d.tpe.crop_height, &d.tpe.original_width, &d.tpe.original_height})
            *field = int16_t(in.U16());
    }
    const uint8_t page = in.U8();
    d.tpe.texture = page < 250 ? pages.ids[page % 3] : int32_t(in.U32());
    for (float& v : d.f) v = in.Float(8);
    d.f[4] = in.Bit() ? 1 : d.f[4];  // unscaled and plain as often as not, where the direct write applies
    d.f[5] = in.Bit() ? 1 : d.f[5];
    d.f[6] = in.Bit() ? 0 : d.f[6];
    d.f[7] = in.Bit() ? 1 : d.f[7];
    for (uint32_t& c : d.colours) c = in.Bit() ? 0xFFFFFFu : in.U32();
    return d;
}

void Shape(fuzzbytes::Reader& in) {
    const float x1 = in.Float(16), y1 = in.Float(16), x2 = in.Float(16), y2 = in.Float(16);
    switch (in.U8() % 5) {
        case 0: GR_Draw_Rectangle(x1, y1, x2, y2, in.Bit()); break;
        case 1: GR_Draw_Circle(x1, y1, in.Float(4), in.Bit()); break;
        case 2: GR_Draw_Line(x1, y1, x2, y2); break;
        case 3: GR_Draw_Point(x1, y1); break;
        default: GR_Draw_Triangle(x1, y1, x2, y2, x1, y2, in.Bit()); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Pages& pages = Setup();
    fuzzbytes::Reader in(data, size);
    Core_State().draw = DrawState{};
    Core_State().draw.colour = 0xFFFFFFFFu;
    for (int op = 0; op < 256 && !in.Empty(); ++op) {
        switch (in.U8() % 12) {
            case 0:
            case 1:
            case 2: Make(ReadDraw(in, pages)); break;
            case 3: {
                // The same draw after a flush and then appended: the same vertices either way.
                const Draw d = ReadDraw(in, pages);
                VertexBuilder_Flush();
                Make(d);
                const std::vector<Vertex> general = Written(0);
                if (general.empty()) break;
                const int before = Gfx_State().batcher.count;
                Make(d);
                std::vector<Vertex> direct = Written(before);
                if (direct.empty()) direct = Written(0);  // the second drew into a batch of its own
                if (direct.size() != general.size() ||
                    std::memcmp(direct.data(), general.data(), general.size() * sizeof(Vertex)))
                    std::abort();
                break;
            }
            case 4: Shape(in); break;
            case 5: {
                const uint8_t b = in.U8();
                if (b & 1) GR_Draw_SetAlpha(in.Float());
                if (b & 2) GR_Draw_SetColour(int32_t(in.U32()));
                if (b & 4) GR_Draw_SetCornerIdMode(b & 8);
                if (b & 16) Graphics_SetDepth(in.Float(100));
                break;
            }
            case 6: GR_RenderStates().SetRenderState(RS::blendenable, in.Bit()); break;
            case 7: {
                const uint8_t b = in.U8();
                if (b & 1) {
                    if (SurfaceStack_Depth() > 0) GR_Surface_ResetTarget();
                } else if (SurfaceStack_Depth() < kSurfaceStackSize - 1) {
                    GR_Surface_SetTarget(pages.surfaces[(b >> 1) & 1], -1);
                }
                break;
            }
            case 8: VertexBuilder_Flush(); break;
            case 9: VertexBuilder_EndFrame(); break;
            case 10: {
                TexturePageEntry tile{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, pages.ids[in.U8() % 3]};
                const float x = in.Float(8), y = in.Float(8), xs = in.Float(), ys = in.Float();
                GR_Texture_DrawTPETiled(&tile, 0, 0, x, y, xs, ys, in.Bit(), in.Bit(), 0xFFFFFF, 1);
                break;
            }
            default: {
                // A caller that writes its own vertices and gives some back.
                const int n = 1 + in.U8() % 64;
                const int type = 1 + in.U8() % 6;
                auto* v = static_cast<uint8_t*>(
                    VertexBuilder_AllocVerts(type, GR_Texture_GetResident(pages.ids[0]), 24, n));
                std::memset(v, in.U8(), size_t(n) * 24);
                if (in.Bit()) VertexBuilder_UnallocVerts(in.U8() % (n + 1));
                break;
            }
        }
        CheckOpenBatch();
    }
    while (SurfaceStack_Depth() > 0) GR_Surface_ResetTarget();
    VertexBuilder_Flush();
    VertexBuilder_EndFrame();
    return 0;
}
