// A layer's saved state: written and read back in one order (id and settings, then backgrounds,
// tilemaps, sprites and tiles). Sizes read are checked against the bytes left before anything is
// allocated; a short or bad buffer gives a console line and leaves the room as it was.
#include <cmath>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/buffers/typed_fields.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_ids.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/layers/layer_scripts.h"
#include "runner/layers/tile_data.h"

namespace {

using SavedWriter = TypedFieldWriter;
using SavedReader = TypedFieldReader;

// Lets a saved script number go through the same setter that takes script values.
RValue Real(double x) {
    RValue v{};
    v.real = x;
    v.kind = KIND_NUMBER;
    return v;
}

// Reduces a stored script or effect value to the one number the saved form holds. Fractions are
// cut off, so 12.9 gives 12; a reference keeps only its low 32 bits, the index without its type;
// NaN, infinity and the kinds not listed give -1.
int32_t ScriptNumber(const RValue* v) {
    const uint32_t kind = RValue_Kind(v);
    if (kind == KIND_NUMBER) return std::isfinite(v->real) ? int32_t(v->real) : -1;
    if (kind == KIND_INT32) return v->i32;
    if (kind == KIND_INT64 || kind == KIND_REF) return int32_t(v->i64);
    if (kind == KIND_BOOL) return int32_t(v->real);
    return -1;
}

// Fields are told apart by position alone, so the order here must match the background part of
// CRoomLayer_WriteToBuffer. Change both together, or each later field takes its neighbour's bytes.
void ReadBackground(SavedReader& in, BackgroundSettings& s) {
    s.visible = in.Bool(), s.foreground = in.Bool();
    s.spriteIndex = in.S32();
    s.tileH = in.Bool(), s.tileV = in.Bool();
    s.xScale = in.F32(), s.yScale = in.F32();
    s.stretch = in.Bool();
    s.blend = in.S32();
    s.alpha = in.F32(), s.imageIndex = in.F32(), s.imageSpeed = in.F32();
    s.speedType = in.S32();
}

// Returns false when the size is unacceptable or the data runs out. An unacceptable size does not
// itself put the reader in its failed state, so the caller has to do that.
bool ReadTilemap(SavedReader& in, TilemapElement* t) {
    t->tilesetIndex = in.S32();
    t->name = LayerText_Copy(in.Text().c_str());
    t->x = in.F32(), t->y = in.F32();
    const int32_t w = in.S32(), h = in.S32();
    t->frame = in.F32();
    // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the limits below.
    const int64_t cells = int64_t(w) * int64_t(h);
    // The signs are tested one by one because two negatives give a positive product: -2 by -3 is
    // 6. A 100 by 50 map needs 20000 bytes still in the buffer. Width and height are stored only
    // after this, so a refused size never reaches the element.
    if (!in.ok() || w < 0 || h < 0 || cells > kTilemapMaxCells || cells * 4 > in.BytesLeft()) return false;
    t->width = w, t->height = h;
    if (cells > 0) {
        t->tiles = static_cast<uint32_t*>(VH_ALLOC(size_t(cells) * 4));
        for (int64_t c = 0; c < cells; ++c) t->tiles[c] = in.U32();
    }
    t->mask = in.U32();
    return in.ok();
}

// Mirrors the sprite part of the writer, field for field.
void ReadSprite(SavedReader& in, SpriteElement* s) {
    s->spriteIndex = in.S32();
    s->imageSpeed = in.F32();
    s->speedType = in.S32();
    s->xScale = in.F32(), s->yScale = in.F32(), s->angle = in.F32();
    s->blend = in.S32();
    s->alpha = in.F32(), s->x = in.F32(), s->y = in.F32();
}

// Mirrors the tile part of the writer, where the blend is unsigned, unlike that of sprites and
// backgrounds.
void ReadTile(SavedReader& in, TileElement* t) {
    t->visible = in.Bool();
    t->spriteIndex = in.S32();
    t->x = in.F32(), t->y = in.F32();
    t->width = in.S32(), t->height = in.S32();
    t->xScale = in.F32(), t->yScale = in.F32(), t->angle = in.F32();
    t->blend = in.U32();
    t->alpha = in.F32();
    t->left = in.S32(), t->top = in.S32();
}

// The callback may cast to the type that belongs to the kind, since the kind is tested first. It
// must not unlink the element, because the next pointer is read after it returns.
template <class T>
void ForEachOfKind(const CRoomLayer* layer, int32_t kind, T&& fn) {
    for (const CRoomLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->kind == kind) fn(e);
}

// Gives the count written ahead of a list, so it must select the same elements as the loop that
// writes the records.
int32_t CountOfKind(const CRoomLayer* layer, int32_t kind) {
    int32_t n = 0;
    ForEachOfKind(layer, kind, [&](const CRoomLayerElement*) { ++n; });
    return n;
}

// The smallest saved size of each element record, for the count checks.
constexpr int64_t kBackgroundBytes = 56, kTilemapBytes = 33, kSpriteBytes = 40, kTileBytes = 52;

}  // namespace

// Writes the layer's settings, then four lists, each led by its count. Instance elements are not
// written, and neither are element ids: the reader hands out new ones.
void CRoomLayer_WriteToBuffer(const CRoomLayer* l, IBuffer* buffer) {
    if (!l || !buffer) return;
    SavedWriter out(buffer);
    out.S32(l->id);
    out.Text(l->name);
    out.S32(l->depth);
    out.F32(l->xOffset), out.F32(l->yOffset), out.F32(l->hSpeed), out.F32(l->vSpeed);
    out.Bool(l->visible);
    out.Bool(l->dynamic);
    out.S32(ScriptNumber(&l->beginScript));
    out.S32(ScriptNumber(&l->endScript));
    out.S32(ScriptNumber(&l->effect));
    out.S32(l->shader);

    // A background without settings has no record, so it is left out of the count too. If the two
    // disagreed, the reader would take the start of the tilemap list for a background.
    int32_t backgrounds = 0;
    ForEachOfKind(l, eLayerElement_Background,
                  [&](const CRoomLayerElement* e) { backgrounds += static_cast<const BackgroundElement*>(e)->settings != nullptr; });
    out.S32(backgrounds);
    ForEachOfKind(l, eLayerElement_Background, [&](const CRoomLayerElement* e) {
        const BackgroundSettings* s = static_cast<const BackgroundElement*>(e)->settings;
        if (!s) return;
        out.Bool(s->visible), out.Bool(s->foreground);
        out.S32(s->spriteIndex);
        out.Bool(s->tileH), out.Bool(s->tileV);
        out.F32(s->xScale), out.F32(s->yScale);
        out.Bool(s->stretch);
        out.S32(s->blend);
        out.F32(s->alpha), out.F32(s->imageIndex), out.F32(s->imageSpeed);
        out.S32(s->speedType);
    });

    out.S32(CountOfKind(l, eLayerElement_Tilemap));
    ForEachOfKind(l, eLayerElement_Tilemap, [&](const CRoomLayerElement* e) {
        const auto* t = static_cast<const TilemapElement*>(e);
        // The copy belongs to this function and is freed once written. Without a copy the size
        // goes out as 0 by 0, so the size still agrees with the number of words that follow.
        uint32_t* words = TilemapElement_CopyTiles(t);
        const int32_t w = words ? t->width : 0, h = words ? t->height : 0;
        out.S32(t->tilesetIndex);
        out.Text(t->name);
        out.F32(t->x), out.F32(t->y);
        out.S32(w), out.S32(h);
        out.F32(t->frame);
        for (int64_t c = 0; c < int64_t(w) * h; ++c) out.U32(words[c]);
        out.U32(t->mask);
        VH_FREE(words);
    });

    out.S32(CountOfKind(l, eLayerElement_Sprite));
    ForEachOfKind(l, eLayerElement_Sprite, [&](const CRoomLayerElement* e) {
        const auto* s = static_cast<const SpriteElement*>(e);
        out.S32(s->spriteIndex);
        out.F32(s->imageSpeed);
        out.S32(s->speedType);
        out.F32(s->xScale), out.F32(s->yScale), out.F32(s->angle);
        out.S32(s->blend);
        out.F32(s->alpha), out.F32(s->x), out.F32(s->y);
    });

    out.S32(CountOfKind(l, eLayerElement_Tile));
    ForEachOfKind(l, eLayerElement_Tile, [&](const CRoomLayerElement* e) {
        const auto* t = static_cast<const TileElement*>(e);
        out.Bool(t->visible);
        out.S32(t->spriteIndex);
        out.F32(t->x), out.F32(t->y);
        out.S32(t->width), out.S32(t->height);
        out.F32(t->xScale), out.F32(t->yScale), out.F32(t->angle);
        out.U32(t->blend);
        out.F32(t->alpha);
        out.S32(t->left), out.S32(t->top);
    });
}

namespace RoomLayerManager {

// Works in two stages. The settings go into locals and are checked before a layer is taken from
// the pool; after that the layer is linked and filled list by list, and a failure is undone by
// removing it whole. Returns null on either failure.
CRoomLayer* ReadLayerFromBuffer(RoomLayers* room, IBuffer* buffer) {
    if (!room || !buffer) return nullptr;
    SavedReader in(buffer);
    const int32_t id = in.S32();
    const std::string name = in.Text();
    const int32_t depth = in.S32();
    const float xOffset = in.F32(), yOffset = in.F32(), hSpeed = in.F32(), vSpeed = in.F32();
    const bool visible = in.Bool(), dynamic = in.Bool();
    const int32_t begin = in.S32(), end = in.S32(), effect = in.S32(), shader = in.S32();
    // The layer comes back under its saved id, which is a key in the room's map, so a layer still
    // using that id must be gone first.
    if (!in.ok() || GetLayerFromID(room, id)) {
        Console_PrintfDebug("Saved layer could not be read\n");
        return nullptr;
    }
    CRoomLayer* l = LayerPool_Take();
    l->id = id;
    l->name = LayerText_Copy(name.empty() ? nullptr : name.c_str());
    l->depth = depth;
    l->xOffset = xOffset, l->yOffset = yOffset, l->hSpeed = hSpeed, l->vSpeed = vSpeed;
    l->visible = visible, l->dynamic = dynamic;
    const RValue beginValue = Real(begin), endValue = Real(end);
    CRoomLayer_SetScriptBegin(l, &beginValue);
    CRoomLayer_SetScriptEnd(l, &endValue);
    RValue effectValue{};
    effectValue.i32 = effect;
    effectValue.kind = KIND_INT32;
    CRoomLayer_SetEffect(l, &effectValue);
    // The same step the script built-ins take after setting a layer script.
    if (CRoomLayer_HasBeginScript(l) || CRoomLayer_HasEndScript(l)) LayerScriptInstance_Ensure();
    l->shader = shader;
    // Linked before its elements are read, so that RemoveLayer can find it by id if one of them
    // fails.
    LayerList_InsertByDepth(room, l);
    room->layerMap.Insert(l->id, l);

    // Elements are brought to life only in the current room; in another room they stay as data.
    const bool current = room == CurrentRoom();
    auto add = [&](CRoomLayerElement* e, bool instantiate) {
        e->id = LayerIds_NextElementId();
        AddElement(room, l, e, false);
        if (instantiate && current) InstantiateElement(room, l, e);
    };
    // The count is read once, checked against the smallest record size. A failed read ends the
    // loop, but its element has already joined the layer and goes away with it.
    for (int32_t n = in.Count(kBackgroundBytes), i = 0; i < n && in.ok(); ++i) {
        auto* e = ElementPool_TakeAs<BackgroundElement>(eLayerElement_Background);
        e->settings = static_cast<BackgroundSettings*>(VH_ALLOC(sizeof(BackgroundSettings)));
        ReadBackground(in, *e->settings);
        // The saved form has no element names; the room data names a layer's background after the
        // layer, and layer_background_get_id finds it by that name.
        e->name = LayerText_Copy(l->name);
        add(e, true);
    }
    for (int32_t n = in.Count(kTilemapBytes), i = 0; i < n && in.ok(); ++i) {
        auto* e = ElementPool_TakeAs<TilemapElement>(eLayerElement_Tilemap);
        const bool read = ReadTilemap(in, e);
        // Added even when the read failed, so the element belongs to the layer when that is
        // removed.
        add(e, true);
        // After a refused size the reader may still be in good state but stands at the cells, not
        // at the next record. Failing it here stops this loop and leads to the removal below.
        if (!read) in.Fail();
    }
    for (int32_t n = in.Count(kSpriteBytes), i = 0; i < n && in.ok(); ++i) {
        auto* e = ElementPool_TakeAs<SpriteElement>(eLayerElement_Sprite);
        ReadSprite(in, e);
        add(e, true);
    }
    for (int32_t n = in.Count(kTileBytes), i = 0; i < n && in.ok(); ++i) {
        auto* e = ElementPool_TakeAs<TileElement>(eLayerElement_Tile);
        ReadTile(in, e);
        // Tiles are not instantiated here, even in the current room.
        add(e, false);
    }
    if (!in.ok()) {
        Console_PrintfDebug("Saved layer %d could not be read\n", id);
        RemoveLayer(room, id);
        return nullptr;
    }
    return l;
}

}  // namespace RoomLayerManager
