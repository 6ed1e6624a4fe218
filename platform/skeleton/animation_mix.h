#pragma once
// How the animation state lays its tracks' entries over one another, as the editor's 4.0 runtime
// does: which entry poses a property from setup and which over the pose below, how much of an
// entry mixing out is held, rotations that keep their way through a mix, and attachments keyed only
// by entries mixing out going back to setup.
#include "platform/skeleton/animation.h"

#include <vector>

struct spAnimationState;
struct spTrackEntry;
struct spSkeleton;
struct spEvent;

// Works out how each entry's timelines mix, over every track (after entries start or end).
void spAnimationState_computeModes(spAnimationState* state);
// Poses the track's current entry over the entries it mixes from, and queues the keyed events the
// current entry crossed and the completions of it and of entries mixing out.
void spAnimationState_applyEntry(spAnimationState* state, spTrackEntry* current, spSkeleton* skeleton,
                                 spMixBlend blend);
// After every track: slots that only entries mixing out keyed show their setup attachment again.
void spAnimationState_restoreUnkeyedAttachments(spAnimationState* state, spSkeleton* skeleton);
