#include "runner/layers/layer_lists.h"

#include "runner/core/instance.h"

namespace {

// Doubly linked list ops over any record with next and previous, and a list head of first, last, count.
template <class T>
void LinkBetween(T*& first, T*& last, int32_t& count, T* before, T* after, T* item) {
    item->previous = before;
    item->next = after;
    (before ? before->next : first) = item;
    (after ? after->previous : last) = item;
    ++count;
}

template <class T>
void Unlink(T*& first, T*& last, int32_t& count, T* item) {
    (item->previous ? item->previous->next : first) = item->next;
    (item->next ? item->next->previous : last) = item->previous;
    item->next = item->previous = nullptr;
    --count;
}

// Part of the leading run of instance elements: an instance not bound yet counts as active.
bool LeadingActive(const CRoomLayerElement* e) {
    if (e->kind != eLayerElement_Instance) return false;
    const CInstance* i = static_cast<const InstanceElement*>(e)->instance;
    return !i || !(i->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
}

}  // namespace

void LayerList_InsertFront(RoomLayers* r, CRoomLayer* l) { LinkBetween(r->first, r->last, r->count, (CRoomLayer*)nullptr, r->first, l); }
void LayerList_Append(RoomLayers* r, CRoomLayer* l) { LinkBetween(r->first, r->last, r->count, r->last, (CRoomLayer*)nullptr, l); }
void LayerList_InsertAfter(RoomLayers* r, CRoomLayer* after, CRoomLayer* l) {
    LinkBetween(r->first, r->last, r->count, after, after->next, l);
}
void LayerList_InsertBefore(RoomLayers* r, CRoomLayer* before, CRoomLayer* l) {
    LinkBetween(r->first, r->last, r->count, before->previous, before, l);
}
void LayerList_Unlink(RoomLayers* r, CRoomLayer* l) { Unlink(r->first, r->last, r->count, l); }

// After the layers of equal depth: drawn from the end, the newest of them is drawn first, under them.
void LayerList_InsertByDepth(RoomLayers* r, CRoomLayer* l) {
    CRoomLayer* at = r->first;
    while (at && at->depth <= l->depth) at = at->next;
    at ? LayerList_InsertBefore(r, at, l) : LayerList_Append(r, l);
}

void ElementList_PushFront(CRoomLayer* l, CRoomLayerElement* e) {
    LinkBetween(l->firstElement, l->lastElement, l->elementCount, (CRoomLayerElement*)nullptr, l->firstElement, e);
}
void ElementList_Append(CRoomLayer* l, CRoomLayerElement* e) {
    LinkBetween(l->firstElement, l->lastElement, l->elementCount, l->lastElement, (CRoomLayerElement*)nullptr, e);
}
void ElementList_InsertAfter(CRoomLayer* l, CRoomLayerElement* after, CRoomLayerElement* e) {
    LinkBetween(l->firstElement, l->lastElement, l->elementCount, after, after->next, e);
}
void ElementList_InsertBefore(CRoomLayer* l, CRoomLayerElement* before, CRoomLayerElement* e) {
    LinkBetween(l->firstElement, l->lastElement, l->elementCount, before->previous, before, e);
}
void ElementList_Unlink(CRoomLayer* l, CRoomLayerElement* e) { Unlink(l->firstElement, l->lastElement, l->elementCount, e); }

// Keeps a layer's list as drawn: active instances first, then other elements in the order added, then
// deactivated instances (which come with append).
void ElementList_InsertOrdered(CRoomLayer* l, CRoomLayerElement* e, bool append) {
    if (append) return ElementList_Append(l, e);
    if (e->kind == eLayerElement_Instance || !l->firstElement || !LeadingActive(l->firstElement))
        return ElementList_PushFront(l, e);
    CRoomLayerElement* last = l->firstElement;
    while (last->next && LeadingActive(last->next)) last = last->next;
    ElementList_InsertAfter(l, last, e);
}
