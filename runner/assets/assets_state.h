#pragma once
// The asset area's mutable state in one record, reached through Assets_State(): the sprite, font,
// tileset and time-line tables, language tables and asset tags; the default font, FreeType and the
// SDF passes; the atlas page slots; the instance being drawn; the queries the areas above install;
// and the scratch that vector and skeleton drawing reuse. Main thread only, but for the glyph
// misses (any thread, under their own lock) and the page slots' per-thread disposing flag, which
// stays beside its code (skeleton_pages.cpp).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runner/assets/anim_curve_lookup.h"
#include "runner/assets/background_table.h"
#include "runner/assets/font_sdf_pass.h"
#include "runner/assets/font_table.h"
#include "runner/assets/freetype_library.h"
#include "runner/assets/language_tables.h"
#include "runner/assets/particle_asset_names.h"
#include "runner/assets/skeleton_pages.h"
#include "runner/assets/sprite_sequence_hook.h"
#include "runner/assets/sprite_table.h"
#include "runner/assets/tag_manager.h"
#include "runner/assets/timeline_table.h"
#include "runner/assets/vector_data.h"
#include "runner/builtins/named_rows.h"

class CFontVH;
class CInstance;
class QBObjectBase;
struct Shader;

// The font every text falls back to, made from the compiled-in data on first use.
struct DefaultFontState {
    std::unique_ptr<CFontVH> font;  // null until first asked for, and after Font_Finalise
    int texture = -1;               // its glyph texture; -1 when none was made
};

// The one FreeType library and the settings fonts take from it.
struct FreeTypeState {
    FT_Library library = nullptr;  // null before Font_Init and when initialising failed
    int spread = 0;                // the SDF renderer's spread in pixels, as last set or read
    bool addAntiAlias = true;      // FreeType fonts made from now on are anti-aliased (level 3)
};

// Characters drawn with a font that lacks them, counted until taken (glyph_misses.h).
struct GlyphMissCounts {
    std::mutex lock;  // drawing may count from any thread
    std::map<std::pair<std::string, uint32_t>, uint64_t> counts;  // (font name, code point) -> misses
};

// Skeleton drawing's reused buffer and what it last sent the shader.
struct SkeletonDrawCache {
    // World vertices of the attachment in hand, 2 floats each, 128-byte aligned: grown to the next
    // power of two of the need, the old contents dropped, never shrunk.
    float* scratch = nullptr;
    int capacity = 0;                    // vertices scratch holds
    const Shader* lastShader = nullptr;  // the shader of the last skeleton drawn (null: the built-in)
    int tintUniform = -1;                // lastShader's two-colour tint uniform; -1 when it has none
    float tint[4] = {0, 0, 0, 0};        // the tint last sent to it (RGBA, 0..1)
    bool shaderChanged = false;          // the shader changed since: the next tint is sent whatever it is
};

// Vector sprite drawing's outline of the part being drawn.
struct VectorDrawScratch {
    float points[kVectorMaxVerts * 2] = {};  // the outline's vertices, transformed, x y pairs
    float fringe[kVectorMaxVerts * 2] = {};  // their copies pushed out by the anti-aliasing fringe
    // Active clips, innermost last; kept between draws so that drawing allocates nothing once it
    // has seen its deepest clip stack.
    std::vector<const VectorPlacedObject*> clips;
};

// The queries of tables that live in the areas built on this one, installed from there (often by
// static initialisers); until then each answers as an empty table.
struct AssetLookupHooks {
    AnimCurveLookup curves{};                  // the animation curve table
    AnimCurveLookup sequences{};               // the sequence table
    ParticleAssetNames particleNames;          // particle system assets
    SpriteSequenceHooks spriteSequences{};     // a sprite's own sequence, read from its record
    // The built-in handlers of the "Resource.." sequence and animation-curve families; empty
    // until installed, and their rows then register as unavailable.
    std::span<const NamedHandler> sequenceHandlers;
    std::span<const NamedHandler> animCurveHandlers;  // see sequenceHandlers
};

struct AssetsState {
    SpriteTable sprites;                      // every sprite by index and name
    FontTable fonts;                          // every font by index, with names
    std::vector<BackgroundSlot> backgrounds;  // tilesets by index
    std::vector<TimeLineSlot> timeLines;      // time lines by index; a delete moves later ones down
    LanguageTables languages;                 // the game data's translated strings
    std::unique_ptr<TagMaps> tags;            // null until a chunk is read or a tag added: empty maps
    DefaultFontState defaultFont;             // the fallback font
    FreeTypeState freeType;                   // the FreeType library for fonts from files
    SDFPasses sdf;                            // the SDF text passes' shaders and the pass in progress
    GlyphMissCounts glyphMisses;              // characters fonts lacked
    SkeletonPageSlots atlasPages;             // the sizes and entries the next atlas's pages take
    SkeletonDrawCache skeletonDraw;           // skeleton drawing's buffer and tint cache
    VectorDrawScratch vectorDraw;             // vector drawing's outline and clip stack
    // The instance whose sprite or skeleton is being drawn (or tested for collision), so that
    // skeleton events and per-instance skeletons find it; null outside a draw.
    CInstance* drawInstance = nullptr;
    QBObjectBase* nineSlicePrototype = nullptr;  // the "NineSlice" script class, made on first use
    std::string skeletonError;                   // the last skeleton reading error; empty: none
    AssetLookupHooks lookups;                    // installed from above
};
// Made on first use and never destroyed: hooks are installed from static initialisers, and fonts,
// tags and tables freed at exit would reach into areas whose statics have ended.
AssetsState& Assets_State();
