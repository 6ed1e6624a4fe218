#pragma once
// The graphics area's mutable state in one record, reached through Gfx_State(): the display, the
// device state shadows and render states, the batcher with its built-in draw objects, matrices, the
// view and lights, the shader table, the texture tables (slots, page entries, the game data's pages,
// groups, stages and render targets), vertex formats and buffers, the sprite loads' outcomes and the
// queries installed from above. The record is never destroyed, so the texture load manager's
// threads and the frees at exit still find it. Main thread only, but for the sprite load outcomes
// (under the texture load manager's lock) and the background decode bound (atomic).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/gfx/active_camera.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/builtin_shader.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/input_layout.h"
#include "runner/gfx/light.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/matrix_functions.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/shader_program.h"
#include "runner/gfx/sprite_frames.h"
#include "runner/gfx/sprite_load_request.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_format.h"
#include "runner/gfx/view.h"

struct GpuBuffer;
struct GpuInputLayout;
struct GpuShader;
struct GRTexture;
struct PNGReader;

// Pages decoded in the background that nothing has asked for yet are held up to this many bytes
// (at start): a game's pages that are never drawn (another language's font) hold no more. Small pages
// (fonts) fit; a large page is decoded when a draw or a group load asks for it, not held beside the
// pages its room draws.
constexpr size_t kGfxBackgroundHeldBytes = size_t(4) << 20;

// One vertex buffer of the batcher's ring. Batches are appended after its used offset; it is taken
// again (from offset 0) only in a later frame than the one that last wrote it, so the GPU is done.
struct RingBuffer {
    GpuBuffer* buffer;   // the dynamic device buffer (owned)
    uint32_t size;       // bytes, a whole number of strides
    uint32_t used;       // bytes written so far in lastFrame
    int64_t lastFrame;   // the batcher's frame that last wrote it; -1 when never
    int layout;          // the vertex layout it was made for
    uint32_t stride;     // bytes per vertex of that layout
    RingBuffer* next;    // the next buffer of the ring; null at its end (the search wraps)
};

// The open batch and the staging memory it is built in, flushed into the ring of vertex buffers.
struct Batcher {
    int type = -1;                 // the open batch's primitive type, 1 points .. 6 fan; -1: none
    GRTexture* texture = nullptr;  // the texture asked for
    GRTexture* drawn = nullptr;    // what the batch draws with: the texture, or its fallback while it is made
    bool dropped = false;          // neither can be drawn yet: the batch is let go undrawn
    int layout = 0;                // the vertex layout: a stride (16, 24, 36) or a vertex format id
    uint32_t stride = 1;           // bytes per vertex of the layout
    int count = 0;                 // vertices in the open batch
    bool noAppend = true;          // the next allocation opens a new batch (strips and fans, 3, 5, 6, never join)
    // Leading vertices of the open batch that texture drawing listed as quads (tl, tr, br, br, bl,
    // tl), and those of them it gave opaque white corners: the flush need not read them back.
    int knownQuads = 0;
    int knownWhite = 0;
    uint8_t* staging = nullptr;    // the vertices as they are written (owned; a power of two in size)
    size_t byteCapacity = 0;       // bytes of staging
    int vertexCapacity = 0;        // whole vertices of the stride staging holds
    RingBuffer* ring = nullptr;    // the first buffer of the ring (owned, with the rest)
    RingBuffer* current = nullptr;  // the buffer being appended to; null before the first flush
    VertexBuilderStats stats{};    // counts for the debug overlay and the benchmarks
    VertexAllocFn testAlloc = nullptr;  // a test's vertex store in place of the batch; null: the batch
};

// The device objects of the built-in shaders the batcher draws with, made with the device.
struct BuiltinDrawObjects {
    GpuShader* vs[BUILTIN_SHADER_COUNT] = {};       // vertex stage per BuiltinShader
    GpuShader* ps[BUILTIN_SHADER_COUNT] = {};       // pixel stage per BuiltinShader, with fog and alpha test
    // Pixel stages without fog and alpha test, made at the first draw that can use them.
    GpuShader* plainPs[BUILTIN_SHADER_COUNT] = {};
    GpuShader* textureOnlyPs = nullptr;             // the texture alone, for all-white batches; likewise
    GpuShader* twoColourPs = nullptr;               // made at the first two-colour draw
    GpuBuffer* tintBuffer = nullptr;                // its dark colour and flag
    GpuInputLayout* layout16 = nullptr;             // position (3 floats) and colour
    GpuInputLayout* layout24 = nullptr;             // position, colour and texture coordinates
    GpuInputLayout* layout36 = nullptr;             // position, normal, colour and texture coordinates
    InputLayoutCache caches[BUILTIN_SHADER_COUNT];  // layouts of vertex formats per built-in shader
    // Indices drawing listed quads (tl, tr, br, br, bl, tl) by their four corners: 0, 1, 2, 2, 4, 0
    // for each six vertices, made for the largest quad batch so far.
    GpuBuffer* quadIndices = nullptr;
    uint32_t quadIndexCount = 0;  // indices it holds
    // The same for quads held by their corners alone (tl, tr, br, bl): 0, 1, 2, 2, 3, 0 each four.
    GpuBuffer* cornerIndices = nullptr;
    uint32_t cornerIndexCount = 0;
};

// The two-colour tint in force: dark rgb and the premultiplied flag, uploaded when it changed.
struct TwoColourTint {
    bool on = false;        // a two-colour draw is in force
    float value[4] = {};    // dark r, g, b in 0..1, then 1 for a premultiplied page
    bool uploaded = false;  // value is what tintBuffer holds
};

// What the frame's drawing knows of where it is, asked by drawing code of every area.
struct FrameFacts {
    bool inGUIPass = false;  // the Draw GUI events are running
    int currentView = 0;     // the view being drawn, 0..7
    // The window keeps the game's aspect ratio; the application surface is drawn to (both on at start).
    bool keepAspect = true, appSurface = true;
    float scaleX = 1.0f, scaleY = 1.0f;           // the application surface's scale (see AppSurfaceLayout)
    int32_t surfaceWidth = 0, surfaceHeight = 0;  // the application surface's pixels; 0: not known
    int32_t cursorSprite = -1;                    // the sprite drawn as the cursor; -1: none
};

// The matrix stack of the matrix_stack_* built-ins; level 0 is the identity and is never popped.
constexpr int kGfxMatrixStackLevels = kMatrixStackTop + 1;
struct MatrixStack {
    Matrix levels[kGfxMatrixStackLevels] = {Matrix_Identity()};  // each level the product so far
    int top = 0;                                                 // the level on top, 0..kMatrixStackTop
};

// The renderer's matrices: world, view and projection with the two products drawing uploads.
struct MatrixSet {
    // World, view, projection, world-view, world-view-projection: all zero until the display
    // start-up and the first view set them.
    Matrix matrices[5] = {};
    // The world matrix's largest column length, kept with it: culling asks for it at every sprite drawn.
    float worldScale = 0;
};

// Shaders: the game data's, in their index order, and the one set for drawing.
struct ShaderTable {
    std::vector<std::unique_ptr<Shader>> shaders;          // by shader index
    std::vector<std::unique_ptr<ShaderProgram>> programs;  // the linked programs the shaders use
    Shader* pending = nullptr;  // asked for, made current at the next commit; null: the built-in shaders
    Shader* current = nullptr;  // the shader drawing now; null: the built-in shaders
    bool changed = false;       // pending differs from current
    int baseTextureStage = 0;   // the stage of the current shader's base texture sampler; 0 for the built-ins
    // The name a shader's compile error reports, a copy: the shader may be freed before the report ends.
    std::string errorShaderName;
};

// Sprite loads in the background (sprite_add_ext).
struct SpriteLoadQueue {
    SpriteLoadHooks hooks{};  // installed by the sprite table; empty entries answer no
    int32_t nextId = 0;       // the next request's id, wrapping to 0 past INT32_MAX (main thread only)
    // An outcome waiting to be posted: the file, the sprite, the HTTP status and the load's status.
    struct Outcome {
        std::string fileName;                   // as the game named it
        int32_t sprite, httpStatus, status;     // the event's "id", "http_status" and "status"
    };
    // Outcomes waiting to be posted once the manager's lock is let go: the asynchronous pass takes
    // the request list's and the ds locks before that one, so none is taken while it is held.
    std::vector<Outcome> outcomes;  // under the manager's lock
};

// Every live device texture, and the memory texture release must not free.
struct TextureDeviceState {
    GRTexture* list = nullptr;  // the most recent texture; the rest follow through next
    // A block that holds pixels textures borrow (the game data's embedded images): never freed here.
    const uint8_t* borrowedBegin = nullptr;
    const uint8_t* borrowedEnd = nullptr;       // one past borrowedBegin's block
    bool (*borrowedTest)(const void*) = nullptr;  // further borrowed pixels, installed from above; null: none
};

// The game data's texture page entries and embedded images, read in place from the data file.
struct GameDataTextureState {
    std::deque<TexturePageEntry> tpeStore;              // every entry read (a deque: stable addresses)
    std::map<uint32_t, TexturePageEntry*> tpeByOffset;  // the entries by their file offset
    std::vector<TexturePageEntry*> tpeList;             // the TPE chunk's order
    std::vector<EmbeddedImage> embedded;                // named images, by name order of the chunk
    // What keeps the data file's bytes alive, and where they lie: pages queued for decoding later
    // read them in place.
    std::shared_ptr<const void> holder;
    const uint8_t* begin = nullptr;  // the file's first byte; null when no file is held
    size_t size = 0;                 // the file's bytes
};

// The stage bindings and the render-target stack.
constexpr int kGfxTextureStages = 8;
constexpr int kGfxMaxTargetLevel = 8;
struct TargetLevel {
    GRTexture* colour[4] = {};  // colour targets by slot; null: none (level 0: the frame target)
    GRTexture* depth = nullptr;  // the depth target; null: none
};
struct TextureStageState {
    int maxTextureSize = 2048;  // pixels a side the device takes, from its feature level
    int debugLevel = 0;         // texture_debug_messages: 1 says grouped textures flushed and unpacked, 2 all
    uint32_t swapCount = 0;     // views bound to stages since start, for the debug overlay
    GRTexture* bound[kGfxTextureStages] = {};  // the texture at each stage; null: the stage default
    GRTexture* stageDefault = nullptr;   // 16 x 16 white, bound where no texture is set
    GRTexture* frameTarget = nullptr;    // the window-sized target frames are drawn into before the back buffer
    TargetLevel levels[kGfxMaxTargetLevel + 1];  // pushed targets; levels[0] the frame's
    int top = 0;                                 // the current level, 0..kGfxMaxTargetLevel
    int viewport[4] = {};  // x, y, width, height in target pixels
    int scissor[4] = {};   // x, y, width, height in target pixels
    // The device both rectangles were last given to; null once one was set on it behind this record
    // (a back buffer bound, a device made) or went unset. Frames set the same viewport many times.
    const void* rectsHeldBy = nullptr;
};

// Texture slots by id, the handles of texture page entries and the named embedded images.
struct TextureTableState {
    TexturePage** slots = nullptr;  // by texture id (owned, each slot too); a freed slot is reused
    int count = 0;                  // slots allocated
    std::vector<EmbeddedImage> embedded;  // the game data's named images
    EmbeddedImage* fallback = nullptr;    // its texture stands in for one not loaded yet; null: none
    std::vector<TexturePageEntry*> tpes;  // handle index -> entry (null once unregistered)
    std::unordered_map<TexturePageEntry*, size_t> tpeIndex;  // entry -> handle index
};

// Vertex formats by id, in a hash table of doubly linked chains.
constexpr int kGfxVertexFormatBuckets = 128;
struct VertexFormatEntry {
    VertexFormat* format;     // owned
    VertexFormatEntry* prev;  // toward the bucket's head; null at it
    VertexFormatEntry* next;  // toward its tail; null at it
};
struct VertexFormatBucket {
    VertexFormatEntry* head;  // null: an empty bucket
    VertexFormatEntry* tail;  // where new entries go
};
struct VertexFormatState {
    VertexFormatBucket buckets[kGfxVertexFormatBuckets] = {};  // by the id's low bits
    int count = 0;                    // formats in the table
    VertexFormat* cache = nullptr;    // the format last found; null after a delete of it
    VertexFormat* building = nullptr;  // the format between vertex_format_begin and _end; null: none
    uint32_t nextBit = 0;   // the bit the next element takes; 0 once 32 elements have used them all
    int32_t sequence = 0;   // formats made, numbering their ids
};

// Vertex buffers by index.
struct VertexBufferTable {
    VertexBuffer** buffers = nullptr;  // by index (owned); null: a deleted buffer's slot
    int32_t count = 0;                 // slots allocated
};

// The view rectangles last read from an orthographic view's inverses (its eye position and inverse
// view-projection), a few entries used in turn: the frame's passes go back and forth between the
// same cameras, and each read is a dozen transforms and square roots.
struct ViewRectMemo {
    struct Entry {
        bool used = false;
        float eyeX = 0, eyeY = 0;  // the inverse view's translation
        Matrix inverseViewProjection{};
        float x = 0, y = 0, width = 0, height = 0, angle = 0;  // what it gave
    };
    Entry entries[4];
    int next = 0;  // the entry the next new read takes
};

struct GfxState {
    D3DDisplay display;                // the device, swap chain, window and frame pacing
    D3DStateShadow stateShadow;        // the device states as last set, and what the next draw uploads
    RenderStateManager renderStates;   // the render and sampler states drawing asks for
    int presentedFrames = 0;           // frames presented since start; glyph caches mark use by it
    Batcher batcher;                   // the open batch and the vertex buffer ring
    BuiltinDrawObjects builtinObjects;  // the built-in shaders' device objects
    TwoColourTint tint;                 // two-colour skeleton tinting
    FrameFacts frame;                   // the pass, view and surface layout being drawn
    uint8_t spriteCullOff = 0;          // nonzero: sprites are drawn without culling against the view
    LightState lights = {{}, {}, {}, {}, {}, 0, 0xFFFFFFFFu};            // the script-side lights
    DeviceLightBlock deviceLights = {{0, 0, 0, 1}, {}, {}, {}, {}, {}};  // the built-in shaders' copy
    MatrixStack matrixStack;            // the matrix_stack_* built-ins' stack
    MatrixSet matrices;                 // world, view, projection and their products
    ViewState view;                     // the view being drawn and its visible area
    ViewRectMemo viewRects;             // recent view rectangles read from camera matrices
    bool frustumDirty = true;           // the view or projection changed since the planes were built
    FrustumPlanes planes = {};          // the planes of the current view and projection
    // The same planes over untransformed points (through the world matrix), rebuilt after either changes.
    WorldCullPlanes worldPlanes = {};
    bool worldPlanesDirty = true;
    void (*roomSize)(int* width, int* height) = nullptr;  // the room's size, installed from above; null: none
    // The drawing area's surfaces, installed from above; null: no surfaces (the frame is always the target).
    const SurfaceHooks* surfaceHooks = nullptr;
    // Whether the active camera projects in perspective, installed from above; null: it never does.
    bool (*activeCameraIsPerspective)() = nullptr;
    ShaderTable shaders;                // the game data's shaders and the one drawing
    SpriteFirstFrameSource firstFrame = nullptr;  // the fallback sprite's first frame, installed from above
    SpriteLoadQueue spriteLoads;        // background sprite loads' ids and outcomes
    TextureDeviceState textureDevices;  // every device texture, and pixels never freed
    GameDataTextureState gameDataTextures;  // the game data's page entries and images
    int textureScale = 1;               // textures are loaded at 1/scale of their size a side
    std::vector<TextureGroup> textureGroups;  // by group index, from the game data
    // Bytes of pages decoded in the background that nothing has asked for yet, at the most: past it
    // the background queue waits for one of them to be taken (drawn) or forgotten (flushed).
    std::atomic<size_t> backgroundBound{kGfxBackgroundHeldBytes};
    TextureStageState stages;           // stage bindings, render targets, viewport, scissor
    TextureTableState textures;         // texture ids, page-entry handles, embedded images
    VertexFormatState vertexFormats;    // the vertex formats and the one being built
    VertexBufferTable vertexBuffers;    // the game's vertex buffers
    // The PNG read by ReadPNG_Downscaled, kept until ReadPNG_Release so a second call returns it.
    PNGReader* pngReader = nullptr;
};

// Never destroyed: the texture load manager's threads and frees at exit still reach it. Inline, so
// the batcher's per-quad paths read it without a call.
inline GfxState& Gfx_State() {
    static GfxState* const state = new GfxState;
    return *state;
}
