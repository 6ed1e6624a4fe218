#pragma once
// The primitive batcher, VertexBuilder: callers ask for space for n vertices of a primitive type,
// texture and vertex layout, write them, and consecutive requests that share all three (with no
// render state pending) append to one batch. A batch is drawn when any of them changes, when
// states are pending, when it cannot be appended to (strips, fans, right after a flush) or is full,
// or on an explicit flush: copied into a ring of dynamic device vertex buffers and drawn with one
// call. Also owns the built-in shaders, their fixed input layouts and per-format layout caches.
//
// Primitive types: 1 point list, 2 line list, 3 line strip, 4 triangle list, 5 triangle strip,
// 6 triangle fan (drawn as a list). Layouts: a vertex format id, or the byte stride of a built-in
// vertex: 16 {x, y, z, colour}, 24 {u, v, colour, x, y, z}, 36 {x, y, z, nx, ny, nz, colour, u, v}.
#include <cstdint>

struct GRTexture;
struct GpuBuffer;

constexpr int kVertexBuilderMaxVerts = 16384;
constexpr int kVertexBuilderMaxBytes = 589824;

// Space for n vertices at the end of the open batch (valid until the next batcher call).
void* VertexBuilder_AllocVerts(int primitiveType, GRTexture* texture, int layout, int n);
// Space for quads of the textured layout (24) in a triangle list, which the caller writes at once as
// texture drawing lists them (tl, tr, br, br, bl, tl); white: all their corners are opaque white.
void* VertexBuilder_AllocQuads(GRTexture* texture, int quads, bool white);
// Where the drawing built-ins and vertex buffer submits take their vertices: the batcher above, or
// the store a test installed to read what was drawn (null puts the batcher back).
using VertexAllocFn = void* (*)(int primitiveType, GRTexture* texture, int layout, int count);
void* Vertices_Alloc(int primitiveType, GRTexture* texture, int layout, int n);
void Vertices_SetAllocForTest(VertexAllocFn alloc);
// Gives back the last n vertices allocated.
void VertexBuilder_UnallocVerts(int n);
void VertexBuilder_Flush();
// A texture about to be unloaded or freed: an open batch on it is drawn, and it is no longer current.
void VertexBuilder_ForgetTexture(GRTexture* texture);
int VertexBuilder_GetMaxVerts();
int VertexBuilder_GetMaxBytes();
// End of frame: drops an open batch undrawn; ring buffers written this frame become reusable next.
void VertexBuilder_EndFrame();
// Device creation and recovery: built-in shaders and fixed layouts.
void VertexBuilder_Init();
// Device loss and shutdown: ring buffers, shaders, layouts and layout caches.
void VertexBuilder_Release();

// Two-colour tint for textured draws under the built-in shaders (skeleton slots with a dark colour):
// each texel channel maps from dark (at 0) to the vertex colour (at 1); premultiplied: texture and
// vertex colours hold premultiplied alpha. A change draws the open batch first.
void VertexBuilder_SetTwoColourTint(const float dark[3], bool premultiplied);
void VertexBuilder_ClearTwoColourTint();

// Binds a draw's texture on the base-texture stage: 0 under the built-in shaders, the user shader's
// "vh_BaseTexture" stage under one (nothing when it has no such sampler).
void VertexBuilder_BindDrawTexture(GRTexture* texture);
// How a triangle list holds quads: not known to; listed, every six vertices a quad's corners tl,
// tr, br, br, bl, tl (drawn by the four corners where the device prefers it); corners, every four
// vertices tl, tr, br, bl, drawn through shared indices (only where the device prefers indexed
// quads, under the built-in shaders, and the indices could be made: see VertexBuilder_CornersFit).
enum class QuadVertices { None, Listed, Corners };
// One draw call of count vertices at a byte offset of a device buffer (count as a list: six a quad
// even when the buffer holds their corners); white: every vertex's colour is known to be opaque white.
void GR_D3D_Draw(int primitiveType, int count, uint32_t offset, int layout, GpuBuffer* buffer, bool white = false,
                 QuadVertices quads = QuadVertices::None);
// Whether count listed vertices of quads can go to the device as their corners alone: it prefers
// indexed quads, no user shader is set (its gl_VertexID would see other numbers), and the indices
// exist.
bool VertexBuilder_CornersFit(int count);

// Device buffers of frozen vertex buffers.
class StaticVertexBuffer {
public:
    // flags bit 2: dynamic and CPU-writable.
    bool Create(int layout, int count, int flags);
    void Update(const void* bytes, uint32_t length);
    void Release();
    GpuBuffer* Buffer() const { return buffer_; }
    uint32_t Size() const { return size_; }
    ~StaticVertexBuffer() { Release(); }

private:
    GpuBuffer* buffer_ = nullptr;  // owned; null until made and after a release
    uint32_t size_ = 0;  // bytes of buffer_
};
void VertexBuilder_DrawStatic(int primitiveType, int count, uint32_t offset, int layout, GRTexture* texture,
                              StaticVertexBuffer* buffer);
bool VertexBuilder_CanDrawFormat(uint32_t usageMask);
bool VertexBuilder_CanDrawStatic(int primitiveType);
bool VertexBuilder_StaticBufferValid();

struct VertexBuilderStats {
    int batches;              // this frame
    int64_t verticesThisFrame;  // vertices drawn
    int largestBatch;         // vertices
    int largestRingSearch;    // ring buffers visited by one search
    int ringBuffers;  // buffers in the batcher's ring
    int64_t frame;  // frames since start; a ring buffer is reused only in a later frame than its last write
};
const VertexBuilderStats& VertexBuilder_Stats();
// Open batch: primitive type (-1 none) and vertex count.
int VertexBuilder_OpenType();
int VertexBuilder_OpenCount();
// The current ring buffer and its used offset (null when the ring is empty).
GpuBuffer* VertexBuilder_CurrentRingBuffer(uint32_t* used);
// Bytes per vertex of a layout; an unknown format id prints "Invalid vertex format: 0x%x\n" and
// gives 1.
uint32_t VertexBuilder_StrideOf(int layout);
