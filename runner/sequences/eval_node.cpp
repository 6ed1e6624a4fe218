/*
 * Sets up and frees a track's evaluation node and marks what it points to for the collector.
 */
#include "runner/sequences/eval_node.h"

#include "runner/core/gc.h"
#include "runner/sequences/tracks.h"

TrackEvalNode::TrackEvalNode() : textEffects(new TextEffectRecord()) {
    kind = OBJECT_KIND_EVAL_NODE;
    InitProperties();
}

TrackEvalNode::~TrackEvalNode() { delete textEffects; }

bool TrackEvalNode::GCMark(uint32_t* bitmap, int bits) {
    if (!CSequenceBaseClass::GCMark(bitmap, bits)) return false;
    GC_PushMark(track, false);
    // The sequence is marked here only for a track of type 7.
    if (track && track->type == 7) GC_PushMark(sequence, false);
    GC_PushMark(next, false);
    GC_PushMark(parent, false);
    GC_PushMark(firstChild, false);
    return true;
}
