/*
 * Stores a layer's begin script, end script and effect, and keeps the objects among them alive for
 * the garbage collector. All three setters go through Store, which makes the layer's proxy when
 * the first object value arrives. The proxy is a collector root that marks the three fields on the
 * layer's behalf. CRoomLayer_ReleaseValues has to run before the layer's memory goes, as the proxy
 * points back to it without owning it.
 */
#include "runner/layers/layer_scripts.h"

#include <cctype>
#include <cmath>

#include "runner/core/gc.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/layers/script_reference.h"

Layer_GCProxy::Layer_GCProxy(CRoomLayer* layer) : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_layer(layer) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_CONTAINER;
    GC_AddRoot(this);
}

bool Layer_GCProxy::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    // A dropped proxy may still be visited before it is freed; it has no layer to read by then.
    if (m_layer) {
        GC_PushMarkValue(&m_layer->beginScript);
        GC_PushMarkValue(&m_layer->endScript);
        GC_PushMarkValue(&m_layer->effect);
    }
    return true;
}

void Layer_GCProxy::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void Layer_GCProxy::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

void Layer_GCProxy::Drop() {
    GC_RemoveRoot(this);
    m_layer = nullptr;
}

namespace {

void Store(CRoomLayer* layer, RValue* field, const RValue* value) {
    // Plain numbers and strings never cause a proxy to be made.
    if (RValue_Kind(value) == KIND_OBJECT && !layer->proxy) layer->proxy = new Layer_GCProxy(layer);
    if (layer->proxy) GC_PushContext(layer->proxy);
    RValue_Release(field);
    RValue_CopyInit(field, value);
    if (layer->proxy) GC_PopContext(1);
}

bool HasScript(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_OBJECT: return v->obj && v->obj->kind == OBJECT_KIND_METHOD;
        // So -0.5 counts as script 0, while -1.0, NaN and the infinities name none.
        case KIND_NUMBER: return std::isfinite(v->real) && v->real > -1.0;  // truncates to 0 or more
        case KIND_INT32: return v->i32 >= 0;
        // Only the low 32 bits decide: 0x100000000 counts as 0 and passes, 0x80000000 turns
        // negative and fails.
        case KIND_INT64: return int32_t(v->i64) >= 0;
        case KIND_BOOL: return true;
        case KIND_REF: return int32_t(uint32_t(v->i64)) >= 0;
        case KIND_STRING: {
            // A numeric text converts as an argument would; any other text names no script.
            const char* text = RValueString_Text(v->str);
            // The first character must be a digit, so "12" goes on to conversion while "-1", " 5"
            // and an empty text are refused.
            if (!std::isdigit(static_cast<unsigned char>(text[0]))) return false;
            const double n = RValue_ToReal(v);
            return std::isfinite(n) && n > -1.0;
        }
        default: return false;
    }
}

}  // namespace

void CRoomLayer_SetScriptBegin(CRoomLayer* layer, const RValue* value) {
    Script_CheckReference(value, "layer_script_begin");
    Store(layer, &layer->beginScript, value);
}

void CRoomLayer_SetScriptEnd(CRoomLayer* layer, const RValue* value) {
    Script_CheckReference(value, "layer_script_end");
    Store(layer, &layer->endScript, value);
}

void CRoomLayer_SetEffect(CRoomLayer* layer, const RValue* value) { Store(layer, &layer->effect, value); }

bool CRoomLayer_HasBeginScript(const CRoomLayer* layer) { return HasScript(&layer->beginScript); }
bool CRoomLayer_HasEndScript(const CRoomLayer* layer) { return HasScript(&layer->endScript); }

void CRoomLayer_ReleaseValues(CRoomLayer* layer) {
    // The proxy is cut off first, so the collector can't reach the fields through it once they are
    // released.
    if (layer->proxy) {
        layer->proxy->Drop();
        layer->proxy = nullptr;
    }
    RValue_Release(&layer->beginScript);
    RValue_Release(&layer->endScript);
    RValue_Release(&layer->effect);
}
