// Node creation, freeing, the tree links and the marks that make a node be laid out again.
#include <algorithm>
#include <new>

#include "platform/flexlayout/flex_node.h"

namespace flexlayout {

// Maintains the tree links of the layout nodes and marks nodes for a new layout when those links
// change. Inserting or removing a child updates both the owner's list and the child's owner
// pointer, then marks the owner. The marking climbs through the owners, drops each kept flex basis
// and stops at the first node already marked. Both ways of freeing a node first take it out of its
// owner through the ordinary removal, so the owner is marked too.
void MarkDirty(YGNode* node) {
    // An owner already marked has its owners marked too.
    for (YGNode* n = node; n && !n->dirty; n = n->owner) {
        n->dirty = true;
        n->layout.computedFlexBasis = NAN;
    }
}

}  // namespace flexlayout

using flexlayout::MarkDirty;

YGNodeRef YGNodeNew() { return new (std::nothrow) YGNode(); }

namespace {
// A child taken out of the tree has no layout until it is laid out again.
void Detach(YGNode* child) {
    // Resets the child's cached sizes and kept flex basis as well; its descendants keep their own
    // layout.
    child->layout = YGLayout{};
    child->owner = nullptr;
}
}  // namespace

void YGNodeFree(YGNodeRef node) {
    if (!node) return;
    if (node->owner) YGNodeRemoveChild(node->owner, node);
    // The children are not freed: each becomes a root and keeps its layout.
    for (YGNode* child : node->children) child->owner = nullptr;
    delete node;
}

void YGNodeFreeRecursive(YGNodeRef node, void (*visit)(YGNodeRef node, void* user), void* user) {
    if (!node) return;
    // Only the top node needs unlinking, since everything below it is freed too.
    if (node->owner) YGNodeRemoveChild(node->owner, node);
    // Iterative, so a deep tree cannot exhaust the stack.
    std::vector<YGNode*> pending{node};
    while (!pending.empty()) {
        YGNode* n = pending.back();
        pending.pop_back();
        // The children are copied out before n is deleted, because the list dies with it. Taking
        // from the back visits a root with children A and B as root, B and B's subtree, then A.
        pending.insert(pending.end(), n->children.begin(), n->children.end());
        if (visit) visit(n, user);
        delete n;
    }
}

void YGNodeSetContext(YGNodeRef node, void* context) { node->context = context; }
void* YGNodeGetContext(YGNodeRef node) { return node->context; }

void YGNodeInsertChild(YGNodeRef node, YGNodeRef child, uint32_t index) {
    // An index past the end appends: with 2 children, index 9 becomes 2.
    const size_t at = std::min<size_t>(index, node->children.size());
    node->children.insert(node->children.begin() + at, child);
    child->owner = node;
    MarkDirty(node);
}

void YGNodeRemoveChild(YGNodeRef node, YGNodeRef child) {
    auto it = std::find(node->children.begin(), node->children.end(), child);
    // A node that is not a child here changes nothing and marks nothing.
    if (it == node->children.end()) return;
    node->children.erase(it);
    Detach(child);
    MarkDirty(node);
}

void YGNodeRemoveAllChildren(YGNodeRef node) {
    if (node->children.empty()) return;
    for (YGNode* child : node->children) Detach(child);
    node->children.clear();
    MarkDirty(node);
}

YGNodeRef YGNodeGetChild(YGNodeRef node, uint32_t index) {
    return index < node->children.size() ? node->children[index] : nullptr;
}
uint32_t YGNodeGetChildCount(YGNodeRef node) { return uint32_t(node->children.size()); }
YGNodeRef YGNodeGetOwner(YGNodeRef node) { return node->owner; }

// Climbs from node towards its root, so a node counts as inside its own subtree, and a null node
// gives false.
bool YGNodeIsInSubtree(YGNodeRef node, YGNodeRef root) {
    for (YGNode* n = node; n; n = n->owner)
        if (n == root) return true;
    return false;
}

void YGNodeSetMeasureFunc(YGNodeRef node, YGMeasureFunc measure) {
    if (node->measure == measure) return;
    node->measure = measure;
    MarkDirty(node);
}
bool YGNodeHasMeasureFunc(YGNodeRef node) { return node->measure != nullptr; }
void YGNodeMarkDirty(YGNodeRef node) { MarkDirty(node); }
bool YGNodeIsDirty(YGNodeRef node) { return node->dirty; }
