// One sequence element's update: the head moves by the sequence's speed and playback mode, the
// track tree is evaluated into the instance's nodes, and the event keys the head crossed are
// collected for the room's broadcast.
#include <algorithm>
#include <cmath>

#include "runner/core/base/console.h"
#include "runner/core/gc.h"
#include "runner/layers/layer_records.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_eval_stack.h"
#include "runner/sequences/sequence_events.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/sequence_node_matrix.h"
#include "runner/sequences/sequence_room.h"
#include "runner/sequences/track_audio.h"
#include "runner/sequences/track_instances.h"
#include "runner/sequences/track_passes.h"
#include "runner/sequences/tracks.h"
#include "runner/shell/game_clock.h"

namespace {

// Nested sequences may contain themselves; deeper trees are not walked.
constexpr int kMaxTrackDepth = 64;

Matrix Translation(float x, float y) {
    Matrix t = Matrix_Identity();
    t.m[12] = x;
    t.m[13] = y;
    return t;
}

// What a child takes from its parent node: the parent's value where the child has none, else the
// two combined (colours, audio factors and image speed multiplied, added colour and image index
// added). Other kinds are not inherited.
void Inherit(TrackEvalNode* node, const TrackEvalNode* parent) {
    const uint64_t only = parent->setMask & ~node->setMask;
    node->setMask |= parent->setMask;
    const auto has = [&](int k) { return (node->setMask >> k) & 1; };
    const auto copy = [&](int k) { return (only >> k) & 1; };
    if (has(10))
        for (int i = 0; i < 4; ++i)
            node->colormultiply[i] = copy(10) ? parent->colormultiply[i] : node->colormultiply[i] * parent->colormultiply[i];
    if (has(9))
        for (int i = 0; i < 4; ++i)
            node->coloradd[i] = copy(9) ? parent->coloradd[i] : node->coloradd[i] + parent->coloradd[i];
    const auto factor = [&](int k, float& value, float from) {
        if (has(k)) value = copy(k) ? from : value * from;
    };
    factor(5, node->gain, parent->gain);
    factor(6, node->pitch, parent->pitch);
    factor(7, node->falloffRef, parent->falloffRef);
    factor(7, node->falloffMax, parent->falloffMax);
    factor(7, node->falloffFactor, parent->falloffFactor);
    factor(17, node->imagespeed, parent->imagespeed);
    if (has(18)) node->imageindex = copy(18) ? parent->imageindex : node->imageindex + parent->imageindex;
}

struct TrackWalk {
    const SequenceElement* element;  // the layer element playing the outermost sequence
    CSequence* sequence;             // the sequence whose tracks are walked now
    CSequenceInstance* instance;     // the playing instance (nested sequences share it)
    float head;                      // this sequence's head, in its frames
    float previousHead;              // the head at the last update
    float direction;                 // +1 forwards, -1 backwards (ping-pong, negative speed)
    double fps;                      // the game's frame rate, for speeds given per second
    int32_t nesting;                 // sequences played by sequence tracks above this one
};

void EvaluateTracks(const TrackWalk& w, TrackEvalNode** nodeSlot, QBObjectBase* owner, Matrix* world,
                    CSequenceBaseTrack* first, bool force, int depth);

// A sequence track plays the sequences its keys name. The origin pass (apply false) adds the active
// nested sequence's origin to a re-evaluated node; the apply pass evaluates that sequence's tracks
// in its own time as the node's children. Runs crossed backwards are walked downwards, so nested
// sequences follow a parent that plays backwards.
void EvaluateSequenceTrack(const TrackWalk& w, TrackEvalNode* node, Matrix* world, CSequenceBaseTrack* track,
                           bool apply, bool reevaluated, bool force, int depth) {
    node->sequence = nullptr;
    node->slots[2] = -1;
    const IKeyframeStore* store = track->GetLinkedKeyframeStore();
    if (!store || store->count == 0) return;
    const CSequence* outer = w.sequence;
    float speed = outer->playbackSpeed, dir = w.direction;
    if (speed < 0) {
        speed = -speed;
        dir = -dir;
    }
    int32_t from[2], to[2];
    if (!store->FindKeysCrossed(outer->loopmode, speed, outer->length, w.previousHead, w.head, dir, from, to, {}))
        return;
    // Keys are tested against the whole frame the head is in.
    const float h = std::trunc(w.head);
    for (int r = 0; r < 2; ++r) {
        if (from[r] < 0) continue;
        const int32_t by = from[r] <= to[r] ? 1 : -1;
        for (int32_t i = from[r];; i += by) {
            CKeyframeBase* key = store->keyframes[i];
            auto* data = Sequence_As<CSequenceTrackKey>(Keyframe_GetFirstKey(key));
            CSequence* d = data ? SequenceManager::GetSequence(data->sequenceIndex) : nullptr;
            if (d) {
                // The key, its data and the nested sequence join the path: per-path state (instances, sounds) below
                // is kept apart for every place a sequence is nested.
                SequenceEvalStack_PushObject(key);
                SequenceEvalStack_PushObject(data);
                SequenceEvalStack_PushObject(d);
                float span = key->length;
                if (key->stretch) span = (i + 1 < store->count ? store->keyframes[i + 1]->frame : outer->length) - key->frame;
                if (key->frame <= h && h < key->frame + span) {
                    if (!apply) {
                        if (reevaluated && !(node->explicitFlags & kNodeExplicitXOrigin)) node->xorigin += d->xorigin;
                        if (reevaluated && !(node->explicitFlags & kNodeExplicitYOrigin)) node->yorigin += d->yorigin;
                    } else if (w.nesting + 1 > kMaxSequenceNesting) {
                        if (!w.instance->nestingReported)
                            Console_Printf("Sequences nest more than %d deep or play themselves: the deeper ones are "
                                           "not played\n",
                                           kMaxSequenceNesting);
                        w.instance->nestingReported = true;
                    } else {
                        node->sequence = d;
                        GC_WriteBarrier(node, d);
                        node->slots[2] = d->id;
                        const float end = key->frame + std::max(span, 0.0f);
                        float t = std::clamp(w.head, key->frame, end) - key->frame;
                        float tp = std::clamp(w.previousHead, key->frame, end) - key->frame;
                        float f = 1;
                        if (outer->playbackSpeed != 0)
                            // The nested sequence runs at its own speed relative to the outer one's frames.
                            f = outer->playbackSpeedType == 0 ? d->playbackSpeed / outer->playbackSpeed : d->playbackSpeed;
                        t *= f;
                        tp *= f;
                        float dirD = w.previousHead > w.head ? -1.0f : 1.0f;
                        t = d->FoldTime(t, &dirD);
                        const TrackWalk nested{w.element, d, w.instance, t, tp, dirD, w.fps, w.nesting + 1};
                        EvaluateTracks(nested, &node->firstChild, node, world, d->tracks.first, force, depth + 1);
                    }
                }
                SequenceEvalStack_Pop();
                SequenceEvalStack_Pop();
                SequenceEvalStack_Pop();
            }
            if (i == to[r]) break;
        }
    }
}

void EvaluateTracks(const TrackWalk& w, TrackEvalNode** nodeSlot, QBObjectBase* owner, Matrix* world,
                    CSequenceBaseTrack* first, bool force, int depth) {
    if (depth > kMaxTrackDepth) return;
    for (CSequenceBaseTrack* t = first; t; t = t->next) {
        if (SequenceTrack_IsParameter(t->type) || !t->IsEnabled()) continue;
        SequenceEvalStack_PushObject(t);
        TrackEvalNode* node = *nodeSlot;
        if (!node) {
            node = new TrackEvalNode();
            if (Object_Kind(owner) == OBJECT_KIND_EVAL_NODE) node->parent = static_cast<TrackEvalNode*>(owner);
            GC_WriteBarrier(owner, node);
            *nodeSlot = node;
        }
        node->track = t;
        GC_WriteBarrier(node, t);
        // A head that has not moved leaves the node as it was, unless a parent was re-evaluated (force).
        const bool reevaluate = force || !(node->lastHeadPosition == w.head);
        if (reevaluate) {
            const TrackEvalNode* p = node->parent;
            const uint64_t inheritance = p ? (~p->setMask | p->onceMask) : ~uint64_t(0);
            node->EvaluateParameterTracks(t, w.head, w.sequence->length, inheritance);
            node->lastHeadPosition = w.head;
        }
        if (t->type == 1)
            SequenceTrack_EvaluateGraphic(node, w.instance, w.sequence, t, w.fps, w.direction, w.previousHead, w.head,
                                          reevaluate);
        // Twice for sequence tracks: the nested sequence's origin must be in the node before its matrix is built,
        // its tracks evaluated after, under that matrix.
        if (t->type == 7) EvaluateSequenceTrack(w, node, world, t, false, reevaluate, reevaluate, depth);
        if (reevaluate) {
            node->matrix = Matrix_Identity();
            SequenceNode_BuildMatrix(&node->matrix, node->posx, node->posy, node->scalex, node->scaley, node->rotation,
                                     node->xorigin, node->yorigin);
            if (const TrackEvalNode* parent = node->parent) {
                if (!(t->parent && (t->parent->traits & 1)))
                    Matrix_MultiplyAlias(&node->matrix, node->matrix, Translation(parent->xorigin, parent->yorigin));
                Inherit(node, parent);
            }
        }
        // The world matrix is the parent's for the siblings that follow: restored after this track's children.
        const Matrix saved = *world;
        Matrix_MultiplyAlias(world, node->matrix, saved);
        if (t->type == 2)
            SequenceTrack_EvaluateAudio(w.instance, w.sequence, node, *world, t, w.head, w.previousHead, w.direction,
                                        w.fps);
        if (t->type == 7) EvaluateSequenceTrack(w, node, world, t, true, reevaluate, reevaluate, depth);
        if (t->type == 14)
            SequenceTrack_EvaluateInstance(w.element, w.sequence, w.instance, node, *world, t, w.head, w.fps);
        if (t->type == 17) SequenceTrack_UpdateTextEffectFlags(node, t, w.head, w.sequence->length);
        if (t->type == 18) SequenceTrack_EvaluateParticle(w.instance, node, *world, t, w.head, w.sequence->length);
        if (t->children.first)
            EvaluateTracks(w, &node->firstChild, node, world, t->children.first, reevaluate, depth + 1);
        *world = saved;
        SequenceEvalStack_Pop();
        nodeSlot = &node->next;
    }
}

}  // namespace

void SequenceManager::UpdateElement(SequenceElement* element, bool drawOnly) {
    if (!element) return;
    CSequenceInstance* instance = GetInstance(element->instanceId);
    if (!instance) return;
    // Nothing changed and the head cannot move: the nodes from the last update still hold.
    if (element->changes == 0 && (drawOnly || instance->finished || (instance->paused && instance->started))) return;
    const double fps = GameClock::GetFPS();
    instance->wrapped = false;
    CSequence* sequence = GetSequence(instance->sequenceIndex);
    // The first update makes the tracks' instances and emitters once, before anything is evaluated.
    if (!instance->started && sequence) {
        SequenceEvalStack_PushObject(sequence);
        SequenceInstance_CreateTrackInstances(instance, sequence->tracks.first, -1, -1,
                                              element->layer ? element->layer->id : -1);
        SequenceInstance_CreateAudioEmitters(instance, sequence->tracks.first);
        SequenceEvalStack_Pop();
    }
    instance->started = true;
    if (!sequence) return;
    SequenceEvalStack_PushObject(sequence);
    instance->previousHeadPosition = instance->headPosition;
    const bool advancing = !drawOnly && !instance->paused && !instance->finished;
    if (advancing) {
        const double step = sequence->FrameStep(fps);
        instance->headPosition =
            float(double(instance->headPosition) + double(instance->speedScale) * double(instance->headDirection) * step);
    }
    bool finished = false, wrapped = false;
    CSequence::ApplyPlaybackMode(sequence, &instance->headPosition, &instance->headDirection, &finished, &wrapped);
    instance->wrapped = wrapped;

    const CRoomLayer* layer = element->layer;
    const float lx = layer ? layer->xOffset : 0, ly = layer ? layer->yOffset : 0;
    Matrix world = Matrix_Identity();
    if (element->x != 0 || element->y != 0 || element->angle != 0 || element->xScale != 1 || element->yScale != 1 ||
        sequence->xorigin != 0 || sequence->yorigin != 0 || lx != 0 || ly != 0)
        SequenceNode_BuildMatrix(&world, element->x + lx, element->y + ly, element->xScale, element->yScale,
                                 element->angle, sequence->xorigin, sequence->yorigin);
    EvaluateTracks({element, sequence, instance, instance->headPosition, instance->previousHeadPosition, instance->headDirection, fps, 0},
                   &instance->rootNode, instance, &world,
                   sequence->tracks.first, false, 0);

    // Events only for a head that moved: a draw-only pass or a paused instance passes no keys.
    if (advancing) {
        Sequence_CollectMessageEvents(instance, sequence, element->id, fps);
        Sequence_CollectMomentEvents(instance, sequence, fps);
    }
    if (finished) {
        SequenceInstance_SetInstancesControlled(instance, false);
        SequenceInstance_StopSounds(instance);
    }
    instance->finished = finished;
    element->changes = 0;
    SequenceEvalStack_Pop();
}
