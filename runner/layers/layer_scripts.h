#pragma once
// A layer's begin and end scripts and its effect: stored values kept alive for the collector
// through the layer's proxy (made the first time an object value is stored).
#include "runner/core/object.h"
#include "runner/layers/layer_records.h"

// A collector root that marks its layer's script and effect values.
class Layer_GCProxy : public QBObjectBase {
public:
    explicit Layer_GCProxy(CRoomLayer* layer);
    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    CRoomLayer* Layer() const { return m_layer; }
    // The layer lets it go: no longer a root, marks nothing; the collector frees it later.
    void Drop();

private:
    CRoomLayer* m_layer;  // not owned; null once dropped (the layer is being freed)
};

// Checked as a script reference under "layer_script_begin" / "layer_script_end" (a refused value is
// still stored when errors are suppressed).
void CRoomLayer_SetScriptBegin(CRoomLayer* layer, const RValue* value);
void CRoomLayer_SetScriptEnd(CRoomLayer* layer, const RValue* value);
void CRoomLayer_SetEffect(CRoomLayer* layer, const RValue* value);
// A method, or another value whose int32 is 0 or more.
bool CRoomLayer_HasBeginScript(const CRoomLayer* layer);
bool CRoomLayer_HasEndScript(const CRoomLayer* layer);
// Releases the three values and lets the proxy go (the layer is being freed).
void CRoomLayer_ReleaseValues(CRoomLayer* layer);
