#pragma once
// The drawing area's mutable state in one record, reached through DrawArea_State(): the camera and
// surface tables, the effect types with their temporary surfaces, the application surface and whether
// the room goes straight into the frame, the render-target stages and their stack, the text state and
// its clip levels, the primitive game code builds, the camera-view cache, the circle table, the GUI
// inverse, the draw built-ins' switches, the debug views and what the areas above installed. The draw
// colour, alpha and depth are core's record (runner/core/draw_state.h). Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/draw/app_surface_switches.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/effects/effect_instance.h"
#include "runner/draw/effects/effect_type.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/draw/gui_transform.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/draw/particle_element_draw.h"
#include "runner/draw/sequence_element_draw.h"
#include "runner/draw/standins/debug_views.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/draw/text_face.h"
#include "runner/draw/user_primitive.h"
#include "runner/draw/view_setup.h"
#include "runner/gfx/matrix.h"
#include "runner/shell/room.h"

class CCamera;
class CInstance;
class QBObjectBase;
struct TexturePageEntry;

// The camera table (camera_manager.h): a camera's id is its slot.
struct CameraTable {
    CCamera* active = nullptr;  // the camera drawing goes through; null: the device's own view
    // The instance camera scripts run with while a room runs: a collector root, let go at room end.
    CInstance* scriptInstance = nullptr;
    std::vector<CCamera*> slots = std::vector<CCamera*>(1, nullptr);  // owned; doubles when full
    // The current room's cameras for quick lookup: the frame camera, then one per view; null outside a
    // room.
    CCamera* viewCameras[1 + kRoomViewCount] = {};
    int32_t cachedSlot = -1;           // the slot found last, tried first
    CCamera* defaultCamera = nullptr;  // made on first use, for drawing outside any view
    int32_t frameCameraId = -1;        // the camera the frame points at the room; -1 before game data load
    // Scratch for a view-port layer's matrices (frame_draw.cpp): made on first use, never freed, and
    // never in the slots, so the view's own camera keeps looking at the room.
    CCamera* portScratch = nullptr;
};

// The surface table (surface.h).
struct SurfaceTable {
    std::map<int32_t, CSurface*> byId;  // owned records
    int32_t nextId = 0;       // where the search for a free id starts; ids below it may be free again
    bool depthBuffer = true;  // new surfaces get a depth texture (surface_depth_disable turns it off)
};

// A temporary surface single-layer filters draw into, reused by size (effects_manager.h).
struct EffectPoolEntry {
    int32_t width, height;  // pixels
    int32_t surface;        // the surface's id
    int32_t releasedFrame;  // EffectRegistry::frame when last given back; -1 while never given back
    bool inUse;             // lent out between a layer's begin and end
};

// The effect types by name and what the layer effects share (effects_manager.h). The users' counts
// in the types are atomic because the collector may free FX objects on its own thread.
struct EffectRegistry {
    std::unordered_map<std::string, std::unique_ptr<EffectType>> types;  // by the game's type name
    // Replaced types stay while FX objects made from them still point at them.
    std::vector<std::unique_ptr<EffectType>> retired;
    // The instance script effects' constructors run as: a collector root between Init and Clear.
    CInstance* constructorSelf = nullptr;
    int32_t frame = 0;  // steps since start, so an effect shared by layers steps once per frame
    bool initialised = false;  // the room definitions' layer effects are made (Init ran since Clear)
    std::vector<EffectPoolEntry> pool;  // the temporary surfaces, lent out or kept for reuse
    // The filter hosts' script class prototype (their methods), built with the first host and kept.
    QBObjectBase* filterHostPrototype = nullptr;
};

// The application surface (app_surface.h): the frame draws the room into it, then shows it in the window.
struct AppSurfaceState {
    int32_t id = kNoAppSurface;  // its surface id; kNoAppSurface while there is none
    int32_t width = -1, height = -1;  // its size in pixels as last made; -1 before the frame made it
    bool resizePending = false;       // surface_resize asked for a size the next frame start applies
    int32_t pendingWidth = 0, pendingHeight = 0;  // that size, in pixels
    // Where the frame last showed it in the window, pixels: x is the letterbox's left margin,
    // truncated; y stays 0 even when the box has a top margin.
    int32_t windowX = 0, windowY = 0;
};

// The room drawn straight into the frame's own target (app_surface_direct.h).
struct AppSurfaceDirectState {
    bool handedOut = false;  // game code has the surface's id: frames go through the surface for good
    bool stale = false;      // the last room went straight to the frame, not into the surface
    bool direct = false;     // this frame's room goes straight to the frame
    bool inRoom = false;     // ... and is being drawn now
};

// The frame drawing's own (frame_draw.h).
struct FrameDrawState {
    bool inUse = true;  // the application surface's enabled switch, latched at the frame start
    // Microseconds spent clearing and setting targets since the profiler last took the sum.
    int64_t clearAndTargetTime = 0;
};

// What a stage-0 target push saved, restored by its reset (surface_stack.h).
struct SurfaceStackEntry {
    int32_t viewport[4];  // x, y, width, height in pixels
    float view[5];        // the view rectangle: x, y, width, height in room units, angle in degrees
    Matrix viewMatrix, projection;  // the active camera's matrices; unset when there was none
    int32_t camera;                 // the active camera's id; -1 none, -2 one destroyed since
    uint8_t spriteCullOff;          // the sprite-culling switch
    int32_t targets[4];             // the colour targets of stages 0..3, as in SurfaceTargets
    int32_t depthTarget;            // stage 0's depth target, as in SurfaceTargets
};

// The render targets bound now and stage 0's stack of pushes.
struct SurfaceTargets {
    int32_t stage[4] = {-1, -1, -1, -1};  // surface ids bound to stages 0..3; -1 the frame's own target
    int32_t depth = -1;  // the surface whose depth buffer stage 0 uses; -1 the frame's own
    SurfaceStackEntry entries[kSurfaceStackSize];  // the first `count` are open pushes, oldest first
    int32_t count = 0;  // open pushes, 0..kSurfaceStackSize; must be 0 again after Post-Draw
};

// The current font and alignments (text_state.cpp). The font is looked up at every use, so one
// deleted since it was set is never drawn with.
struct TextState {
    int32_t font = -1;   // a font slot; -1 the default font
    int32_t halign = 0;  // 0 left, 1 centre, 2 right
    int32_t valign = 0;  // 0 top, 1 middle, 2 bottom
};

// Marks a render state the text clip has not saved.
constexpr uint32_t kTextClipNotSaved = 0xCAFEBABE;
constexpr int kTextClipSavedStates = 9;

// Framed text blocks clipped with the stencil (draw_text_element.cpp); levels nest.
struct TextClipState {
    int levels = 0;  // clip levels open; each one a stencil reference value deeper
    // The render states the first level saved and the last one restores, in the clip's own order;
    // kTextClipNotSaved before the first clip.
    uint32_t saved[kTextClipSavedStates] = {kTextClipNotSaved, kTextClipNotSaved, kTextClipNotSaved,
                                            kTextClipNotSaved, kTextClipNotSaved, kTextClipNotSaved,
                                            kTextClipNotSaved, kTextClipNotSaved, kTextClipNotSaved};
};

// The primitive game code builds vertex by vertex (user_primitive.h), kept until the next begin.
struct UserPrimitive {
    int kind = 0;                           // 1..6, point list .. triangle fan
    int texture = -1;                       // texture id, -1 none
    const TexturePageEntry* tpe = nullptr;  // set when the texture was a page entry; not owned
    float pageWidth = 0, pageHeight = 0;    // that page's size in pixels, to map u and v into it
    DrawVertex24 vertices[kUserPrimitiveMaxVertices];  // the first `count` are stored
    int count = 0;                                     // 0..kUserPrimitiveMaxVertices
};

// One view built for a rectangle of the room (view_setup.h).
struct CameraViewCacheEntry {
    std::unique_ptr<CCamera> view;  // matrices and view rectangle only; made on first use of the entry
    int32_t stamp = -1;             // the presented-frame count when last used; -1: free
};

// The rim steps of circles, ellipses and rounded rectangles (circle_table.h).
struct CircleTableState {
    int precision = 24;  // steps around the circle, a multiple of 4 in 4..64
    float cos[65] = {};  // precision + 1 entries filled; the last equals the first
    float sin[65] = {};  // likewise
};

// The views the dbg_* built-ins build, and what they keep until the overlay takes it.
struct DebugViewState {
    // The debug overlay's views, installed from above; null: the dbg_* built-ins build nothing.
    DebugViewService* service = nullptr;
    std::vector<DebugFontGlyphs> glyphFiles;  // dbg_add_font_glyphs' fonts, until the overlay takes them
    // Names made for dbg_button and dbg_sprite_button functions ("@@DbgRef<n>@@") so far; a game
    // start counts from 0 again.
    int buttonCount = 0;
    int spriteButtonCount = 0;  // likewise
};

// What the areas above (and tests) installed into this one, mostly from static initialisers. Each is
// null (or empty) until installed, and the drawing then does without it.
struct DrawInstalled {
    ParticleElementDraw particleElements = nullptr;  // the particle area's element drawing
    SequenceElementDraw sequenceElements = nullptr;  // the sequence area's element drawing
    LayerAssetDrawing layerAssets{};                 // the asset area's sprites, tiles and instances
    // More "Graphic.." rows registered after the table's own (at most kGraphicsRowFillerSlots).
    GraphicsRowFiller rowFillers[kGraphicsRowFillerSlots] = {};
    int rowFillerCount = 0;  // fillers installed
    EffectSpriteFinder effectSprites = nullptr;  // the sprite table's lookup by name for effect samplers
    TextFaceSource faces;                        // the font table's faces
    const GuiSettings& (*guiSettings)() = nullptr;  // the GUI built-ins' settings; null: the defaults
    // The GUI built-ins' application-surface switches; null: the defaults.
    const AppSurfaceSwitches& (*appSurfaceSwitches)() = nullptr;
};

// The draw built-ins' switches (draw_switches.h); a run starts from these values.
struct DrawSwitches {
    bool drawEvents = true;  // the frame loop draws the room and presents it (draw_enable_drawevent)
    bool swfAA = false;      // vector sprites are anti-aliased
    float swfAALevel = 1.0f;  // their anti-aliasing level, 0..1
    bool skeletonBlendModes = false;  // skeleton slots draw with their own blend modes
};

// The GUI matrices as last built and what they were built from: a frame rebuilds them only when
// the transform or the window size differs (compared bit for bit: the same bits, NaN among them,
// build the same matrices).
struct GuiMatrices {
    bool built = false;
    GuiTransform t{};
    int windowW = 0, windowH = 0;
    Matrix view = Matrix_Identity();
    Matrix inverse = Matrix_Identity();  // window pixels to GUI coordinates; identity before a build
    float left = 0, top = 0, right = 0, bottom = 0;  // the window in GUI coordinates, rounded outward
};
struct DrawAreaState {
    CameraTable cameras;            // the cameras by id and the active one
    SurfaceTable surfaces;          // the surfaces by id
    EffectRegistry effects;         // effect types, shared layer-effect state and the temporary surfaces
    AppSurfaceState appSurface;     // id, size, pending resize and position in the window
    AppSurfaceDirectState direct;   // whether the room skips the application surface
    FrameDrawState frame;           // the frame drawing's latched switch and timing
    SurfaceTargets targets;         // the bound render targets and stage 0's stack
    TextState text;                 // the current font and alignments
    TextClipState textClip;         // the open stencil clips of framed text
    UserPrimitive primitive;        // draw_primitive_begin .. draw_primitive_end
    CameraViewCacheEntry viewCache[kCameraViewCacheSize];  // views built for room rectangles
    CircleTableState circle;        // the circle precision and its table
    GuiMatrices gui;                // the GUI matrices as last built, with what they were built from
    DrawSwitches switches;          // the draw built-ins' switches
    DebugViewState debugViews;      // the dbg_* built-ins' service, glyph files and name counters
    DrawInstalled installed;        // the upper areas' hooks
};
// Made on first use (upper areas install into it from static initialisers) and never destroyed, so
// drawing during shutdown still finds it.
DrawAreaState& DrawArea_State();
