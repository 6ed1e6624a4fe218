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
    QBObjectBase* sequence = nullptr;  // "Sequence"
    QBObjectBase* instance = nullptr;  // "SequenceInstance"
    QBObjectBase* evalNode = nullptr;  // "SequenceEvalNode"
    QBObjectBase* keyframe = nullptr;  // "SequenceKeyframe"
    // Tracks: the plain track and the four kinds with rows of their own.
    QBObjectBase* track = nullptr;             // "SequenceTrack": the other track types
    QBObjectBase* realTrack = nullptr;         // "SequenceRealTrack"
    QBObjectBase* colourTrack = nullptr;       // "SequenceColourTrack"
    QBObjectBase* audioEffectTrack = nullptr;  // "SequenceAudioEffectTrack"
    QBObjectBase* clipMaskTrack = nullptr;     // "SequenceClipMaskTrack"
    // Track keys ("Sequence...KeyframeData"), one per key type.
    QBObjectBase* baseKey = nullptr;          // "SequenceKeyframeData": keys of no type of their own
    QBObjectBase* graphicKey = nullptr;       // "SequenceGraphicKeyframeData"
    QBObjectBase* audioKey = nullptr;         // "SequenceAudioKeyframeData"
    QBObjectBase* realKey = nullptr;          // "SequenceRealKeyframeData"
    QBObjectBase* colourKey = nullptr;        // "SequenceColourKeyframeData"
    QBObjectBase* boolKey = nullptr;          // "SequenceBoolKeyframeData"
    QBObjectBase* stringKey = nullptr;        // "SequenceStringKeyframeData"
    QBObjectBase* sequenceKey = nullptr;      // "SequenceSequenceKeyframeData"
    QBObjectBase* spriteFramesKey = nullptr;  // "SequenceSpriteFramesKeyframeData"
    QBObjectBase* instanceKey = nullptr;      // "SequenceInstanceKeyframeData"
    QBObjectBase* textKey = nullptr;          // "SequenceTextKeyframeData"
    QBObjectBase* particleKey = nullptr;      // "SequenceParticleKeyframeData"
    QBObjectBase* audioEffectKey = nullptr;   // "SequenceAudioEffectKeyframeData"
    QBObjectBase* messageKey = nullptr;       // "SequenceMessageEventKeyframeData"
    // Animation curves.
    QBObjectBase* curve = nullptr;         // "AnimationCurve"
    QBObjectBase* curveChannel = nullptr;  // "AnimationCurveChannel"
    QBObjectBase* curvePoint = nullptr;    // "CurvePoint"
};

// The objects being evaluated, outermost first; grown by doubling, never shrunk.
struct SequenceEvalStackStore {
    QBObjectBase** items = nullptr;  // owned array of capacity entries; the objects are not owned
    int32_t count = 0;               // entries in use
    int32_t capacity = 0;            // 0 until the first push
};

struct SequenceState {
    int32_t changeCounter = 1;                // the id the next change or construction takes; only grows
    int32_t nextTrackId = 0;                  // the id the next track takes
    SequencePrototypes prototypes;            // each made by the first object of its class, then kept
    SequenceEvalStackStore evalStack;         // the path from the playing sequence to the key being evaluated
    int32_t clipDepth = 0;                    // the stencil value inside every clip mask being drawn (0: none)
    std::vector<CurveSample> catmullScratch;  // shared by every Catmull-Rom build; grown, never shrunk
};
// Made on first use and never destroyed, so objects freed at exit still find it.
SequenceState& Sequence_State();
