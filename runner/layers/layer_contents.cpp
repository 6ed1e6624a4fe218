#include "runner/layers/layer_contents.h"

#include <cstring>

#include "runner/core/memory_manager.h"
#include "runner/layers/layer_lists.h"
#include "runner/layers/layer_pools.h"
#include "runner/layers/layer_scripts.h"
#include "runner/shell/loaded_game.h"

namespace {

// Bytes per value of a parameter type; 0 for a type nothing is known of (its values are not copied).
size_t ItemSize(int32_t type) {
    switch (type) {
        case eEffectParam_Float: return sizeof(float);
        case eEffectParam_Int: return sizeof(int32_t);
        case eEffectParam_Byte: return 1;
        case eEffectParam_Text: return sizeof(char*);
        default: return 0;
    }
}

// A text parameter owns each of its texts as well as the array.
void FreeParam(LayerEffectParam& p) {
    VH_FREE(p.name);
    if (p.type == eEffectParam_Text && p.values)
        for (int32_t i = 0; i < p.count; ++i) VH_FREE(static_cast<char**>(p.values)[i]);
    VH_FREE(p.values);
    p = LayerEffectParam();
}

}  // namespace

char* LayerText_Copy(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(VH_ALLOC(n));
    std::memcpy(copy, text, n);
    return copy;
}

// Game-data texts live as long as the game data, so they are shared; any other is copied, since its
// owner may free it before the copy goes.
const char* LayerText_Share(const char* text) {
    if (!text || GameData_Contains(text)) return text;
    return LayerText_Copy(text);
}

void LayerText_Free(const void* data) {
    if (data && !GameData_Contains(data)) VH_FREE(const_cast<void*>(data));
}

LayerEffectInfo* LayerEffectInfo_Copy(const LayerEffectInfo* info) {
    if (!info) return nullptr;
    auto* copy = static_cast<LayerEffectInfo*>(VH_ALLOC(sizeof(LayerEffectInfo)));
    copy->typeName = LayerText_Copy(info->typeName);
    copy->singleLayerOnly = info->singleLayerOnly;
    copy->paramCount = info->paramCount;
    if (info->paramCount > 0)
        copy->params = static_cast<LayerEffectParam*>(VH_ALLOC(sizeof(LayerEffectParam) * size_t(info->paramCount)));
    for (int32_t i = 0; i < info->paramCount; ++i) {
        const LayerEffectParam& from = info->params[i];
        LayerEffectParam& to = copy->params[i];
        to.name = LayerText_Copy(from.name);
        to.type = from.type;
        to.count = from.count;
        const size_t bytes = ItemSize(from.type) * size_t(from.count > 0 ? from.count : 0);
        if (bytes == 0 || !from.values) continue;
        to.values = VH_ALLOC(bytes);
        if (from.type == eEffectParam_Text) {
            for (int32_t k = 0; k < from.count; ++k)
                static_cast<char**>(to.values)[k] = LayerText_Copy(static_cast<char**>(from.values)[k]);
        } else {
            std::memcpy(to.values, from.values, bytes);
        }
    }
    return copy;
}

void LayerEffectInfo_Free(LayerEffectInfo* info) {
    if (!info) return;
    for (int32_t i = 0; i < info->paramCount; ++i) FreeParam(info->params[i]);
    VH_FREE(info->params);
    VH_FREE(info->typeName);
    VH_FREE(info);
}

// The elements must already be gone (each back in its own pool): only the list head is cleared here.
void CRoomLayer_FreeContents(CRoomLayer* layer, bool deleteSelf) {
    if (!layer) return;
    LayerText_Free(layer->name);
    layer->name = nullptr;
    LayerEffectInfo_Free(layer->effectInfo);
    layer->effectInfo = nullptr;
    CRoomLayer_ReleaseValues(layer);
    layer->firstElement = layer->lastElement = nullptr;
    layer->elementCount = 0;
    if (deleteSelf) delete layer;
}

// Out of the list and the map first, so no lookup meets a layer whose contents are going.
void CRoomLayer_Discard(RoomLayers* room, CRoomLayer* layer) {
    LayerList_Unlink(room, layer);
    room->layerMap.Delete(layer->id);
    CRoomLayer_FreeContents(layer, false);
    LayerPool_Return(layer);
}
