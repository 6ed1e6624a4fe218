#pragma once
// The sequence area's mutable state in one record, reached through Sequence_State(): the change and
// track id counters, one prototype per script class, the evaluation stack, the clip-mask depth of the
// draw and the curve builder's scratch. Main thread only.
#include <cstdint>
#include <vector>

#include "runner/sequences/anim_curve.h"

class QBObjectBase;

// The prototype of each script class, made by the first object of the class and kept for the run.
struct SequencePrototypes {
    QBObjectBase* sequence = nullptr;  // "SequencePrototype"
    QBObjectBase* instance = nullptr;  // "SequenceInstancePrototype"
    QBObjectBase* evalNode = nullptr;  // "SequenceEvalNodePrototype"
    QBObjectBase* keyframe = nullptr;  // "SequenceKeyframePrototype"
    // Tracks: the plain track and the four kinds with rows of their own.
    QBObjectBase* track = nullptr;
    QBObjectBase* realTrack = nullptr;
    QBObjectBase* colourTrack = nullptr;
    QBObjectBase* audioEffectTrack = nullptr;
    QBObjectBase* clipMaskTrack = nullptr;
    // Track keys ("Sequence...KeyframeData"), one per key type.
    QBObjectBase* baseKey = nullptr;
    QBObjectBase* graphicKey = nullptr;
    QBObjectBase* audioKey = nullptr;
    QBObjectBase* realKey = nullptr;
    QBObjectBase* colourKey = nullptr;
    QBObjectBase* boolKey = nullptr;
    QBObjectBase* stringKey = nullptr;
    QBObjectBase* sequenceKey = nullptr;
    QBObjectBase* spriteFramesKey = nullptr;
    QBObjectBase* instanceKey = nullptr;
    QBObjectBase* textKey = nullptr;
    QBObjectBase* particleKey = nullptr;
    QBObjectBase* audioEffectKey = nullptr;
    QBObjectBase* messageKey = nullptr;
    // Animation curves.
    QBObjectBase* curve = nullptr;
    QBObjectBase* curveChannel = nullptr;
    QBObjectBase* curvePoint = nullptr;
};

// The objects being evaluated, outermost first; grown by doubling, never shrunk.
struct SequenceEvalStackStore {
    QBObjectBase** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

struct SequenceState {
    int32_t changeCounter = 1;  // the id the next change or construction takes; only grows
    int32_t nextTrackId = 0;    // the id the next track takes
    SequencePrototypes prototypes;
    SequenceEvalStackStore evalStack;
    int32_t clipDepth = 0;                    // the stencil value inside every clip mask being drawn (0: none)
    std::vector<CurveSample> catmullScratch;  // shared by every Catmull-Rom build; grown, never shrunk
};
// Made on first use and never destroyed, so objects freed at exit still find it.
SequenceState& Sequence_State();
