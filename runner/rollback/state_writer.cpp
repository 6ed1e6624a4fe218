#include "runner/rollback/state_writer.h"

#include <algorithm>

#include "runner/builtins/method_index.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/instance.h"
#include "runner/core/method.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/rollback/state_bytes.h"
#include "runner/rollback/state_format.h"
#include "runner/sequences/anim_curve.h"

namespace {

// Where the instance sits in the runner's lists, not game state: a loaded instance enters them anew.
constexpr uint32_t kUnsavedFlags = INSTANCE_FLAG_IN_TREE | INSTANCE_FLAG_ON_LAYER;

void WritePoint(IBuffer* b, const CCurvePoint* p) {
    for (float f : {p->posx, p->value, p->inDx, p->inDy, p->outDx, p->outDy}) State_Put<float>(b, f);
}

void WriteChannel(IBuffer* b, const CAnimCurveChannel* c) {
    State_PutString(b, c->name.Get());
    State_Put<int32_t>(b, c->type);
    State_Put<int32_t>(b, c->iterations);
    // Empty point slots are not saved: the count is of the points written.
    State_Put<int32_t>(b, int32_t(std::count_if(c->points.begin(), c->points.end(), [](auto* p) { return p; })));
    for (const CCurvePoint* p : c->points)
        if (p) WritePoint(b, p);
}

}  // namespace

StateWriter::StateWriter(const std::vector<int32_t>& savedIds) {
    for (size_t i = 0; i < savedIds.size(); ++i) m_positions.emplace(savedIds[i], int32_t(i));
}

void StateWriter::WriteInstance(IBuffer* b, CInstance* i) {
    // The box is saved: brought up to date first, so two saves of the same frame agree byte for byte.
    if (i->instanceFlags & INSTANCE_FLAG_BBOX_DIRTY) i->ComputeBoundingBox(true);
    State_Put<uint32_t>(b, i->instanceFlags & ~kUnsavedFlags);
    State_Put<int32_t>(b, i->objectIndex);
    State_Put<int32_t>(b, i->spriteIndex);
    for (float f : {i->sequenceHead, i->sequenceHeadPrevious, i->sequenceHeadScale, i->imageIndex, i->imageSpeed,
                    i->imageXScale, i->imageYScale, i->imageAngle, i->imageAlpha})
        State_Put<float>(b, f);
    State_Put<uint32_t>(b, i->imageBlend);
    State_Put<int32_t>(b, i->maskIndex);
    State_Put<float>(b, i->depth);
    for (float f : {i->x, i->y, i->xstart, i->ystart, i->xprevious, i->yprevious, i->direction, i->speed, i->friction,
                    i->gravityDirection, i->gravity, i->hspeed, i->vspeed, i->bbox.left, i->bbox.right, i->bbox.top,
                    i->bbox.bottom})
        State_Put<float>(b, f);
    State_Put<int32_t>(b, (i->instanceFlags & INSTANCE_FLAG_PERSISTENT) ? 1 : 0);
    for (int a = 0; a < kInstanceAlarmCount; ++a) State_Put<int32_t>(b, i->alarms[a]);
    State_Put<int32_t>(b, i->pathState ? 1 : 0);
    if (const InstancePathState* p = i->pathState) {
        State_Put<int32_t>(b, p->pathIndex);
        for (float f : {p->position, p->positionPrevious, p->speed, p->scale, p->orientation}) State_Put<float>(b, f);
        State_Put<int32_t>(b, p->endAction);
        State_Put<float>(b, p->originX);
        State_Put<float>(b, p->originY);
        State_Put<int32_t>(b, p->timelineIndex);
        for (float f : {p->timelinePrevious, p->timelinePosition, p->timelineSpeed}) State_Put<float>(b, f);
    }
    State_Put<int16_t>(b, int16_t(i->mouseOverState));
    State_Put<float>(b, i->lastFrameCount);
    WriteMembers(b, i, i);
}

void StateWriter::WriteMembers(IBuffer* b, CInstance* self, const QBObjectBase* object) {
    std::vector<std::pair<int, const RValue*>> members;
    object->ForEachMember([&](int id, const RValue* cell) {
        if (RValue_Kind(cell) != KIND_UNSET) members.emplace_back(id, cell);
    });
    // By variable id, not by the member map's order, which depends on its history: equal frames must give equal
    // bytes (the sync test compares checksums).
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
    State_Put<int32_t>(b, int32_t(members.size()));
    for (const auto& [id, cell] : members) {
        State_PutString(b, Variable_NameOf(id));
        WriteValue(b, self, cell);
    }
}

void StateWriter::WriteValue(IBuffer* b, CInstance* self, const RValue* v) {
    const uint32_t kind = RValue_Kind(v);
    // An instance reference is saved as the instance's place in the saved list, so it survives the instance being
    // made anew under another id; one outside the list is saved as undefined.
    if (kind == KIND_REF && !m_positions.empty()) {
        auto it = m_positions.find(int32_t(uint32_t(v->i64)));
        if (it == m_positions.end()) {
            State_Put<int32_t>(b, KIND_UNDEFINED);
            return;
        }
        State_Put<uint32_t>(b, v->kind);
        State_Put<int32_t>(b, it->second);
        return;
    }
    State_Put<uint32_t>(b, v->kind);
    switch (kind) {
        case KIND_NUMBER:
        case KIND_BOOL: State_Put<double>(b, v->real); break;
        case KIND_STRING: State_PutString(b, RValueString_Text(v->str)); break;
        case KIND_ARRAY: {
            if (!v->arr) {
                State_Put<uint8_t>(b, kRefNewUnnamed);
                State_Put<int32_t>(b, 0);
                break;
            }
            if (!WriteObjectRef(b, self, v->arr->handle)) break;
            State_Put<int32_t>(b, v->arr->length);
            for (int32_t e = 0; e < v->arr->length; ++e) WriteValue(b, self, &v->arr->elements[e]);
            break;
        }
        case KIND_PTR:
        case KIND_INT64: State_Put<uint64_t>(b, uint64_t(v->i64)); break;
        case KIND_UNDEFINED:
        case KIND_NULL: break;
        case KIND_OBJECT: WriteStruct(b, self, v); break;
        case KIND_INT32: State_Put<int32_t>(b, v->i32); break;
        case KIND_REF: State_Put<int32_t>(b, int32_t(uint32_t(v->i64))); break;
        default: Error_Raise("Can't serialize RValue with kind=%d (%s).", int(v->kind), RValue_KindName(v)); break;
    }
}

bool StateWriter::WriteObjectRef(IBuffer* b, CInstance* self, const void* object) {
    if (self && object == static_cast<const void*>(static_cast<QBObjectBase*>(self))) {
        State_Put<uint8_t>(b, kRefSelf);
        return false;
    }
    // An object met again is written as a reference to its first writing: shared structs and arrays stay shared
    // after a load, and a cycle ends.
    auto [it, added] = m_ids.emplace(object, m_nextId);
    if (!added) {
        State_Put<uint8_t>(b, kRefEarlier);
        State_Put<int32_t>(b, it->second);
        return false;
    }
    ++m_nextId;
    State_Put<uint8_t>(b, kRefNew);
    State_Put<int32_t>(b, it->second);
    return true;
}

void StateWriter::WriteStruct(IBuffer* b, CInstance* self, const RValue* v) {
    QBObjectBase* o = v->obj;
    State_Put<int32_t>(b, o ? 0 : 1);
    if (!o) return;
    State_Put<int32_t>(b, o->kind);
    if (o->kind == OBJECT_KIND_INSTANCE) {
        CInstance* i = Instance_From(o);
        // Instances are referred to, never written inside another record: -1 stands for the record's own.
        State_Put<int32_t>(b, i == self ? -1 : (i ? i->id : -1));
        State_Put<int32_t>(b, i ? i->objectIndex : -1);
        return;
    }
    if (!WriteObjectRef(b, self, o)) return;
    switch (o->kind) {
        case OBJECT_KIND_METHOD: {
            auto* m = static_cast<CScriptRef*>(o);
            State_Put<int32_t>(b, Method_GetIndex(v));
            const bool bound = RValue_Kind(&m->boundSelf) != KIND_UNSET;
            State_Put<int32_t>(b, bound ? 1 : 0);
            if (bound) WriteValue(b, self, &m->boundSelf);
            break;
        }
        case OBJECT_KIND_ANIMCURVE: {
            auto* c = static_cast<CAnimCurve*>(o);
            State_PutString(b, c->name.Get());
            State_Put<int32_t>(b, int32_t(std::count_if(c->channels.begin(), c->channels.end(), [](auto* ch) { return ch; })));
            State_Put<int32_t>(b, c->fromGameData ? 1 : 0);
            for (const CAnimCurveChannel* ch : c->channels)
                if (ch) WriteChannel(b, ch);
            break;
        }
        case OBJECT_KIND_ANIMCURVE_CHANNEL: WriteChannel(b, static_cast<CAnimCurveChannel*>(o)); break;
        case OBJECT_KIND_CURVE_POINT: WritePoint(b, static_cast<CCurvePoint*>(o)); break;
        default: break;
    }
    WriteMembers(b, self, o);
}
