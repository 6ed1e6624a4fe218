// Drives the animation state the way game code does, in any order: a skeleton text (two bytes of
// length, then the text), then a stream of operations on its tracks (set, queue and empty
// animations, mixes, time scales, entry fields, updates by any delta, clears, skins and setup poses),
// each pose applied and the world transform updated. A listener that changes the tracks from inside
// its notices takes part when the input switches it on. Nothing may read freed entries or memory
// outside its buffers, and the tracks stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/skeleton/animation.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/bone.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_json.h"
#include "platform/skeleton/skin.h"
#include "tests/support/fuzz/fuzz_bytes.h"

namespace {

struct Run {
    fuzzbytes::Reader* in;
    spSkeletonData* data;
    int listenerBudget = 0;  // track changes the listener may still make in this operation
};

spAnimation* PickAnimation(Run& run) {
    const size_t count = run.data->animations.size();
    const uint8_t b = run.in->U8();
    // One choice in eight is the empty animation, which game code reaches through the empty calls.
    if (count == 0 || b % 8 == 7) return spAnimation_empty();
    return run.data->animations[b % count];
}

// Mostly the few tracks games use; sometimes any index, negative and past the limit included.
int PickTrack(fuzzbytes::Reader& in) {
    const uint8_t b = in.U8();
    if (b < 240) return b % 4;
    return int(int32_t(in.U32()) >> (b & 15));
}

void Listen(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent*) {
    Run& run = *static_cast<Run*>(state->rendererObject);
    if (run.listenerBudget <= 0 || type == SP_ANIMATION_DISPOSE || type == SP_ANIMATION_EVENT) return;
    --run.listenerBudget;
    const int track = entry->trackIndex;
    switch (run.in->U8() % 5) {
        case 0: spAnimationState_setAnimation(state, track, PickAnimation(run), 1); break;
        case 1: spAnimationState_addAnimation(state, track, PickAnimation(run), 0, run.in->Float()); break;
        case 2: spAnimationState_clearTrack(state, track); break;
        case 3: spAnimationState_setEmptyAnimation(state, (track + 1) % 4, run.in->Float()); break;
        default: break;
    }
}

void SetEntryField(fuzzbytes::Reader& in, spTrackEntry* e) {
    if (!e) return;
    switch (in.U8() % 5) {
        case 0: e->timeScale = in.Float(); break;
        case 1: e->alpha = in.Float(); break;
        case 2: e->mixDuration = in.Float(); break;
        case 3: e->delay = in.Float(); break;
        default: e->loop = in.Bit(); break;
    }
}

void Drive(fuzzbytes::Reader& in, spSkeletonData* data) {
    spSkeleton* skeleton = spSkeleton_create(data);
    spAnimationStateData* stateData = spAnimationStateData_create(data);
    spAnimationState* state = spAnimationState_create(stateData);
    Run run{&in, data};
    state->rendererObject = &run;
    spSkeleton_updateWorldTransform(skeleton);
    for (int op = 0; op < 4096 && !in.Empty(); ++op) {
        run.listenerBudget = 0;
        switch (in.U8() % 16) {
            case 0: spAnimationState_setAnimation(state, PickTrack(in), PickAnimation(run), in.Bit()); break;
            case 1: {
                const int track = PickTrack(in);
                spAnimation* animation = PickAnimation(run);
                const int loop = in.Bit();
                spAnimationState_addAnimation(state, track, animation, loop, in.Float());
                break;
            }
            case 2: {
                const int track = PickTrack(in);
                spAnimationState_setEmptyAnimation(state, track, in.Float());
                break;
            }
            case 3: {
                const int track = PickTrack(in);
                const float mix = in.Float();
                spAnimationState_addEmptyAnimation(state, track, mix, in.Float());
                break;
            }
            case 4: {
                spAnimation* from = PickAnimation(run);
                spAnimation* to = PickAnimation(run);
                spAnimationStateData_setMix(stateData, from, to, in.Float());
                break;
            }
            case 5: stateData->defaultMix = in.Float(); break;
            case 6: state->timeScale = in.Float(); break;
            case 7: SetEntryField(in, spAnimationState_getCurrent(state, PickTrack(in))); break;
            case 8:
            case 9: spAnimationState_update(state, in.Float(in.Bit() ? 1 : 100)); break;
            case 10:
            case 11:
                spAnimationState_apply(state, skeleton);
                spSkeleton_updateWorldTransform(skeleton);
                break;
            case 12: spAnimationState_clearTrack(state, PickTrack(in)); break;
            case 13: spAnimationState_clearTracks(state); break;
            case 14: {
                const uint8_t b = in.U8();
                if (b & 1) {
                    spSkeleton_setToSetupPose(skeleton);
                } else if (!data->skins.empty()) {
                    spSkeleton_setSkin(skeleton, data->skins[(b >> 1) % data->skins.size()]);
                    spSkeleton_setSlotsToSetupPose(skeleton);
                }
                break;
            }
            default:
                // The listener answers the next operation's notices with changes of its own.
                state->listener = in.Bit() ? Listen : nullptr;
                run.listenerBudget = in.U8() % 8;
                break;
        }
        for (size_t t = 0; t < state->tracks.size(); ++t) {
            if (spTrackEntry* e = state->tracks[t]) {
                spTrackEntry_getAnimationTime(e);
                spTrackEntry_isComplete(e);
            }
        }
    }
    spAnimationState_apply(state, skeleton);
    spSkeleton_updateWorldTransform(skeleton);
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(stateData);
    spSkeleton_dispose(skeleton);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzbytes::Reader in(data, size);
    const size_t length = in.U16();
    if (length > in.Left()) return 0;
    const char* text = reinterpret_cast<const char*>(in.Here());
    in.Skip(length);
    spSkeletonJson* json = spSkeletonJson_create(nullptr);
    spSkeletonData* skeletonData = spSkeletonJson_readSkeletonDataLength(json, text, int(length));
    if (skeletonData) {
        spBone_setYDown(in.Bit());
        Drive(in, skeletonData);
        spBone_setYDown(0);
    }
    spSkeletonData_dispose(skeletonData);
    spSkeletonJson_dispose(json);
    return 0;
}
