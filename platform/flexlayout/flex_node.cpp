// Node creation, freeing and the tree links.
#include <algorithm>
#include <new>

#include "platform/flexlayout/flex_node.h"

YGNodeRef YGNodeNew() { return new (std::nothrow) YGNode(); }

namespace {
void Detach(YGNodeRef node) {
    if (node->owner) YGNodeRemoveChild(node->owner, node);
}
}  // namespace

void YGNodeFree(YGNodeRef node) {
    if (!node) return;
    Detach(node);
    for (YGNode* child : node->children) child->owner = nullptr;
    delete node;
}

void YGNodeFreeRecursive(YGNodeRef node, void (*visit)(YGNodeRef node, void* user), void* user) {
    if (!node) return;
    Detach(node);
    // Iterative, so a deep tree cannot exhaust the stack.
    std::vector<YGNode*> pending{node};
    while (!pending.empty()) {
        YGNode* n = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), n->children.begin(), n->children.end());
        if (visit) visit(n, user);
        delete n;
    }
}

void YGNodeSetContext(YGNodeRef node, void* context) { node->context = context; }
void* YGNodeGetContext(YGNodeRef node) { return node->context; }

void YGNodeInsertChild(YGNodeRef node, YGNodeRef child, uint32_t index) {
    const size_t at = std::min<size_t>(index, node->children.size());
    node->children.insert(node->children.begin() + at, child);
    child->owner = node;
}

void YGNodeRemoveChild(YGNodeRef node, YGNodeRef child) {
    auto it = std::find(node->children.begin(), node->children.end(), child);
    if (it == node->children.end()) return;
    node->children.erase(it);
    child->owner = nullptr;
}

void YGNodeRemoveAllChildren(YGNodeRef node) {
    for (YGNode* child : node->children) child->owner = nullptr;
    node->children.clear();
}

YGNodeRef YGNodeGetChild(YGNodeRef node, uint32_t index) {
    return index < node->children.size() ? node->children[index] : nullptr;
}
uint32_t YGNodeGetChildCount(YGNodeRef node) { return uint32_t(node->children.size()); }
YGNodeRef YGNodeGetOwner(YGNodeRef node) { return node->owner; }

bool YGNodeIsInSubtree(YGNodeRef node, YGNodeRef root) {
    for (YGNode* n = node; n; n = n->owner)
        if (n == root) return true;
    return false;
}
