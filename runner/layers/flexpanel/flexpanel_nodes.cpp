// The node table and the node data.
#include "runner/layers/flexpanel/flexpanel_nodes.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "runner/core/gc.h"
#include "runner/core/variable_names.h"
#include "runner/layers/layer_state.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

// Owns the link between script handles and layout nodes. Each node gets a data record as its Yoga
// context and a slot in the table of the layer state, where the slot index is its handle. Structs
// attached as data are kept alive as collector roots, counted across nodes. Release undoes all of
// this and must run before the node itself is freed.
FlexPanelTable& Table() { return Layer_State().flex; }
std::unordered_map<QBObjectBase*, FlexPanelAttached>& AttachedStructs() { return Layer_State().flex.attached; }

void Hold(QBObjectBase* object) {
    FlexPanelAttached& a = AttachedStructs()[object];
    // Two nodes sharing a struct give count 2 but one root. ownRoot remembers whether the root was
    // added here, so LetGo does not remove one that was there before.
    if (a.count++ == 0) {
        a.ownRoot = !GC_IsRoot(object);
        if (a.ownRoot) GC_AddRoot(object);
    }
}

void LetGo(QBObjectBase* object) {
    auto it = AttachedStructs().find(object);
    if (it == AttachedStructs().end()) return;
    if (--it->second.count > 0) return;
    if (it->second.ownRoot) GC_RemoveRoot(object);
    AttachedStructs().erase(it);
}

void Release(YGNodeRef node) {
    FlexPanelNodeData* d = FlexPanel_Data(node);
    if (!d) return;
    if (d->data) LetGo(d->data);
    // The slot is emptied, not reused: new nodes are appended, so an old handle finds null and not
    // a stranger.
    if (d->handle >= 0 && size_t(d->handle) < Table().nodes.size()) Table().nodes[size_t(d->handle)] = nullptr;
    YGNodeSetContext(node, nullptr);
    delete d;
}

}  // namespace

void FlexPanelNodeData::SetName(const char* text) {
    name = text ? text : "";
    hasName = true;
    nameId = Variable_FindOrAddName(name.c_str());
}

void FlexPanelNodeData::SetData(QBObjectBase* object) {
    if (object == data) return;
    // The new struct is held before the old is let go, so it stays reachable even if only the old
    // one referred to it.
    if (object) Hold(object);
    if (data) LetGo(data);
    data = object;
}

YGNodeRef FlexPanel_NewNode() {
    YGNodeRef node = YGNodeNew();
    if (!node) return nullptr;
    FlexPanelTable& t = Table();
    auto* d = new FlexPanelNodeData();
    d->handle = int32_t(t.nodes.size());
    t.nodes.push_back(node);
    YGNodeSetContext(node, d);
    return node;
}

YGNodeRef FlexPanel_NodeAt(int32_t handle) {
    const FlexPanelTable& t = Table();
    return handle >= 0 && size_t(handle) < t.nodes.size() ? t.nodes[size_t(handle)] : nullptr;
}

int32_t FlexPanel_Count() { return int32_t(Table().nodes.size()); }
// Valid only until the next FlexPanel_NewNode, whose push_back may move the slots.
void* const* FlexPanel_Slots() { return reinterpret_cast<void* const*>(Table().nodes.data()); }

FlexPanelNodeData* FlexPanel_Data(YGNodeRef node) {
    return node ? static_cast<FlexPanelNodeData*>(YGNodeGetContext(node)) : nullptr;
}

void FlexPanel_Delete(YGNodeRef node, bool recursive) {
    if (!node) return;
    if (recursive) {
        YGNodeFreeRecursive(node, [](YGNodeRef n, void*) { Release(n); });
    } else {
        Release(node);
        YGNodeFree(node);
    }
}

YGNodeRef FlexPanel_FindInTree(YGNodeRef node, const char* name, int32_t nameId) {
    // Iterative depth first, so a deep tree cannot exhaust the stack.
    std::vector<YGNodeRef> pending{node};
    while (!pending.empty()) {
        YGNodeRef n = pending.back();
        pending.pop_back();
        const FlexPanelNodeData* d = FlexPanel_Data(n);
        if (d && (name ? d->hasName && d->name == name : d->nameId == nameId)) return n;
        // Pushed last to first so that the first child is popped next: with children A and B, all
        // of A's subtree is searched before B.
        for (uint32_t i = YGNodeGetChildCount(n); i-- > 0;) pending.push_back(YGNodeGetChild(n, i));
    }
    return nullptr;
}

void FlexPanel_Reset() {
    std::vector<YGNodeRef> all;
    for (YGNodeRef node : Table().nodes)
        if (node) all.push_back(node);
    // Every node is in the table: unlink them all first, so no free walks a freed neighbour.
    for (YGNodeRef node : all) YGNodeRemoveAllChildren(node);
    for (YGNodeRef node : all) {
        // Release comes first, as it reads the context and drops the struct's root.
        Release(node);
        YGNodeFree(node);
    }
}

namespace {
// The nodes go at shutdown, while the collector still has the structs they hold: the next game in
// this process starts with an empty table.
const bool g_resetAtShutdown = AssetChunkReaders_Register(AssetChunkReader{0, nullptr, nullptr, FlexPanel_Reset, nullptr});
}  // namespace
