/*
 * Connects animation curves, their channels and the channels' points to scripts, the garbage
 * collector and change tracking. Each constructor sets the object's kind and registers a table of
 * property rows, whose getters and setters work directly on the native fields. A setter that
 * accepts its value marks its own object changed. Parents are not told of a child's edit: a
 * channel looks for changed points and rebuilds, and a curve then folds in its channels. The lists
 * hold plain pointers, so marking and write barriers keep the children alive.
 */
#include "runner/sequences/anim_curve.h"

#include "runner/core/gc.h"
#include "runner/core/runtime_errors.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence_state.h"

namespace {

// The children as a struct array (no index) or child i.
template <class T>
void GetList(RValue* result, const std::vector<T*>& list, const RValue* args) {
    // INT32_MIN means no index was given, so it is tested before the range check, which would
    // reject it as negative. With three children, 0 to 2 give a child, while 3 or -1 raises the
    // error.
    int32_t i = SeqProp_Index(args, 0);
    int32_t count = int32_t(list.size());
    if (i == INT32_MIN) SeqProp_ObjectArray(result, std::vector<QBObjectBase*>(list.begin(), list.end()));
    else if (i < 0 || i >= count) Error_Raise("Trying to access entry %d in an array with %d elements", i, count);
    else SeqProp_Object(result, list[size_t(i)]);
}

// Replaces the children with the array's entries when every entry is a struct of the kind; false
// (nothing changed) otherwise. A value that is not an array changes nothing without a message.
template <class T>
bool SetList(QBObjectBase* owner, std::vector<T*>& list, const RValue* args, const char* what, int kind,
             const char* wrongEntry) {
    // A setter has the new value in args[0], so its index is looked for at 1; a getter's is at 0.
    if (SeqProp_Indexed(args, 1)) {
        Error_Raise("Can't currently set an individual element of the %s property", what);
        return false;
    }
    RValue* elements = nullptr;
    int32_t count = 0;
    if (!SeqProp_ArrayElements(&args[0], what, &elements, &count)) return false;
    // Every entry is checked before the list is touched: a wrong entry 2 leaves the old children
    // in place, not a half-filled list. The static_cast below also depends on this kind check.
    for (int32_t i = 0; i < count; ++i) {
        const RValue& e = elements[i];
        if (RValue_Kind(&e) != KIND_OBJECT || !e.obj || Object_Kind(e.obj) != kind) {
            Error_Raise(wrongEntry, i);
            return false;
        }
    }
    list.clear();
    for (int32_t i = 0; i < count; ++i) {
        // The structs themselves are stored, not copies, so a script that still holds one edits
        // the same child. A struct given twice is listed twice.
        list.push_back(static_cast<T*>(elements[i].obj));
        // The collector has to hear of each new reference from owner to child, or it could free a
        // child reachable only through this list.
        GC_WriteBarrier(owner, elements[i].obj);
    }
    return true;
}

void CurveSetName(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* c = Sequence_As<CAnimCurve>(self);
    if (!c || SeqProp_RefuseIndex(args, 1)) return;
    c->name.Set(SeqProp_ValueText(&args[0]));
    c->HasChangedSince(c->changeId);
    c->MarkChanged();
}

void CurveGetChannels(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* c = Sequence_As<CAnimCurve>(self)) GetList(result, c->channels, args);
}

void CurveSetChannels(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* c = Sequence_As<CAnimCurve>(self);
    if (!c || !SetList(c, c->channels, args, "channels", OBJECT_KIND_ANIMCURVE_CHANNEL,
                       "Entry %d in array passed to channels property is not an animation curve channel"))
        return;
    c->HasChangedSince(c->changeId);
    c->MarkChanged();
}

// Unlike the setters for type, iterations and points, a rename does not clear the samples; it
// rebuilds them only if NeedsRebuild asks for it.
void ChannelSetName(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* ch = Sequence_As<CAnimCurveChannel>(self);
    if (!ch || SeqProp_RefuseIndex(args, 1)) return;
    ch->name.Set(SeqProp_ValueText(&args[0]));
    if (ch->NeedsRebuild()) ch->Rebuild();
    ch->MarkChanged();
}

// "type" and "iterations" take any integer; the samples are rebuilt on next use.
template <int32_t CAnimCurveChannel::*F>
void ChannelSetSetting(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* ch = Sequence_As<CAnimCurveChannel>(self);
    if (!ch || SeqProp_RefuseIndex(args, 1)) return;
    ch->*F = RValue_ToInt32(&args[0]);
    ch->ClearSamples();
    ch->MarkChanged();
}

void ChannelGetPoints(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (auto* ch = Sequence_As<CAnimCurveChannel>(self)) GetList(result, ch->points, args);
}

void ChannelSetPoints(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* ch = Sequence_As<CAnimCurveChannel>(self);
    if (!ch || !SetList(ch, ch->points, args, "points", OBJECT_KIND_CURVE_POINT,
                        "Entry %d in array passed to points property is not a point"))
        return;
    // The samples were worked out from the old points, so they are dropped along with them.
    ch->ClearSamples();
    ch->MarkChanged();
}

// One body serves both float fields, chosen at compile time by the member pointer. The value is
// narrowed to float, so 0.1 is kept as about 0.1000000015. The mark goes on the point alone; its
// channel finds the change later through APointChangedSince.
template <float CCurvePoint::*F>
void PointSet(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    auto* p = Sequence_As<CCurvePoint>(self);
    if (!p || SeqProp_RefuseIndex(args, 1)) return;
    p->*F = static_cast<float>(RValue_Kind(&args[0]) == KIND_NUMBER ? args[0].real : RValue_ToReal(&args[0]));
    p->MarkChanged();
}

// The extra parentheses around the getters keep the comma in their template arguments from
// splitting the macro's argument in two.
const NativeClassMethod kCurveRows[] = {
    SEQ_ROW("name", (SeqGetText<CAnimCurve, &CAnimCurve::name>), CurveSetName),
    SEQ_ROW("channels", CurveGetChannels, CurveSetChannels),
};
const NativeClassMethod kChannelRows[] = {
    SEQ_ROW("name", (SeqGetText<CAnimCurveChannel, &CAnimCurveChannel::name>), ChannelSetName),
    SEQ_ROW("type", (SeqGetInt<CAnimCurveChannel, &CAnimCurveChannel::type>),
            ChannelSetSetting<&CAnimCurveChannel::type>),
    SEQ_ROW("iterations", (SeqGetInt<CAnimCurveChannel, &CAnimCurveChannel::iterations>),
            ChannelSetSetting<&CAnimCurveChannel::iterations>),
    SEQ_ROW("points", ChannelGetPoints, ChannelSetPoints),
};
// Scripts reach only posx and value through these rows; inDx, inDy, outDx and outDy have none,
// though saved states include them.
const NativeClassMethod kPointRows[] = {
    SEQ_ROW("posx", (SeqGetFloat<CCurvePoint, &CCurvePoint::posx>), PointSet<&CCurvePoint::posx>),
    SEQ_ROW("value", (SeqGetFloat<CCurvePoint, &CCurvePoint::value>), PointSet<&CCurvePoint::value>),
};

}  // namespace

CCurvePoint::CCurvePoint() {
    // SetList tests this kind before casting an entry, and the state writer picks its layout by
    // it, so it must match the class.
    kind = OBJECT_KIND_CURVE_POINT;
    InitNativeClass(&Sequence_State().prototypes.curvePoint, "CurvePoint", "CurvePointPrototype", kPointRows,
                    int(std::size(kPointRows)));
}

CAnimCurveChannel::CAnimCurveChannel() {
    kind = OBJECT_KIND_ANIMCURVE_CHANNEL;
    InitNativeClass(&Sequence_State().prototypes.curveChannel, "AnimationCurveChannel",
                    "AnimationCurveChannelPrototype", kChannelRows, int(std::size(kChannelRows)));
}

// Points are pushed only when the base call returns true. The push keeps a point alive when
// nothing but this channel refers to it.
bool CAnimCurveChannel::GCMark(uint32_t* bitmap, int bits) {
    if (!CSequenceBaseClass::GCMark(bitmap, bits)) return false;
    for (CCurvePoint* p : points)
        if (p) GC_PushMark(p, false);
    return true;
}

bool CAnimCurveChannel::APointChangedSince(int32_t since) {
    for (CCurvePoint* p : points)
        if (p && p->HasChangedSince(since)) return true;
    return false;
}

void CAnimCurveChannel::CollectChildChanges() {
    // Changes are measured against the channel's own changeId, and one Rebuild covers them all,
    // however many points were edited.
    if (APointChangedSince(changeId)) Rebuild();
}

CAnimCurve::CAnimCurve() {
    kind = OBJECT_KIND_ANIMCURVE;
    InitNativeClass(&Sequence_State().prototypes.curve, "AnimationCurve", "AnimationCurvePrototype", kCurveRows,
                    int(std::size(kCurveRows)));
}

// Pushes just the channels; each channel's own GCMark then pushes its points, so the tree is
// marked level by level.
bool CAnimCurve::GCMark(uint32_t* bitmap, int bits) {
    if (!CSequenceBaseClass::GCMark(bitmap, bits)) return false;
    for (CAnimCurveChannel* ch : channels)
        if (ch) GC_PushMark(ch, false);
    return true;
}

void CAnimCurve::ClearWeakRefs() {
    // The manager is called before the base class clears anything, so it still receives the curve
    // as it was.
    AnimCurveManager::DestroyCurve(this);
    CSequenceBaseClass::ClearWeakRefs();
}

// The upper step of a point edit's way up: the channel takes in its points' changes, and the curve
// takes in its channels' here.
void CAnimCurve::CollectChildChanges() {
    for (CAnimCurveChannel* ch : channels) FoldChild(ch, changeId);
}
