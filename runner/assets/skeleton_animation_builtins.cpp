// The skeleton built-ins that play the calling instance's animations on tracks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_builtin_args.h"
#include "runner/assets/sprite_draw_builtins.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_real_array.h"

namespace {

// An animation set on track 0 that does not mix in starts the instance's frames over.
void RestartFrames(CInstance* instance, CSkeletonAnimation* k) {
    // The old position goes in three places: image_index, the frames still pending from its
    // wrapping, and track 0 itself. If image_index or the pending frames were left, the next
    // SyncToInstance would pose the new animation from the old one's progress.
    instance->imageIndex = 0;
    instance->pendingFrameAdvance = 0;
    k->SetTrackFrame(0, 0);
}

// skeleton_animation_set(name, [loop]): track 0 of the calling instance's skeleton; loops unless told.
BUILTIN_HANDLER(F_SkeletonAnimationSet) {
    CInstance* instance = nullptr;
    CSkeletonAnimation* k = SkeletonArg_Own(self, &instance);
    // The result is set before the null check, so an instance without a skeleton returns 0 and one
    // with a skeleton returns 1.
    RValue_AssignReal(result, 0);
    if (!k) return;
    const bool loop = argc < 2 || Arg_GetBool(args, argc, 1);
    // False from SetAnimation is what triggers the restart; after true, image_index runs on. The
    // script gets 1 in both cases.
    if (!k->SetAnimation(Arg_GetString(args, argc, 0), loop, instance)) RestartFrames(instance, k);
    RValue_AssignReal(result, 1);
}

// skeleton_animation_set_ext(name, track, [loop]).
BUILTIN_HANDLER(F_SkeletonAnimationSetExt) {
    CInstance* instance = nullptr;
    CSkeletonAnimation* k = SkeletonArg_Own(self, &instance);
    // Failure is -1 here, while skeleton_animation_set reports it as 0.
    RValue_AssignReal(result, -1);
    if (!k) return;
    const int track = Arg_GetInt32(args, argc, 1);
    const bool loop = argc < 3 || Arg_GetBool(args, argc, 2);
    // The call stands first in the condition so that it runs for every track. Only track 0 is tied
    // to image_index, so a false return on track 2, say, leaves the instance's frames alone.
    if (!k->SetAnimationOnTrack(Arg_GetString(args, argc, 0), track, loop, instance) && track == 0)
        RestartFrames(instance, k);
    RValue_AssignReal(result, 1);
}

// The animation on the track (track 0 without an argument); "" for none.
BUILTIN_HANDLER(F_SkeletonAnimationGet) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    // Only a count of exactly one argument selects a track.
    const int track = argc == 1 ? Arg_GetInt32(args, argc, 0) : 0;
    RValue_AssignString(result, k ? k->GetAnimationName(track) : "");
}

// skeleton_animation_mix(from, to, duration): returns 1 once the mix is handed to the skeleton, -1
// when there is none.
BUILTIN_HANDLER(F_SkeletonAnimationMix) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, -1);
    if (!k) return;
    k->SetMix(Arg_GetString(args, argc, 0), Arg_GetString(args, argc, 1), Arg_GetFloat(args, argc, 2));
    RValue_AssignReal(result, 1);
}

// skeleton_animation_clear(track, [reset, mix duration]): reset mixes the track out to the setup
// pose over the duration; otherwise the track just stops where it is.
BUILTIN_HANDLER(F_SkeletonAnimationClear) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, 0);
    // With the track alone, reset is false and the mix duration 0. The script result stays 0
    // either way.
    if (k) k->ClearTrack(Arg_GetInt32(args, argc, 0), argc > 1 && Arg_GetBool(args, argc, 1),
                         argc > 2 ? Arg_GetFloat(args, argc, 2) : 0.0f);
}

BUILTIN_HANDLER(F_SkeletonAnimationGetDuration) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, k ? k->GetAnimationDuration(Arg_GetString(args, argc, 0)) : 0);
}

BUILTIN_HANDLER(F_SkeletonAnimationGetFrames) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, k ? k->GetAnimationFrames(Arg_GetString(args, argc, 0)) : 0);
}

// The skeleton brought up to date with its instance first.
CSkeletonAnimation* Synced(QBObjectBase* self) {
    // Syncing is more than a read: it poses the skeleton from image_index and can run the
    // instance's Other events 58 and 59, so script code may execute inside a getter that calls
    // this. Null comes back when there is no skeleton, and callers must test for it.
    CInstance* instance = nullptr;
    CSkeletonAnimation* k = SkeletonArg_Own(self, &instance);
    if (k) k->SyncToInstance(instance);
    return k;
}

BUILTIN_HANDLER(F_SkeletonAnimationGetFrame) {
    CSkeletonAnimation* k = Synced(self);
    RValue_AssignReal(result, k ? k->GetTrackFrame(Arg_GetInt32(args, argc, 0)) : -1);
}

// Writes to the track directly, with no sync first and without touching image_index.
BUILTIN_HANDLER(F_SkeletonAnimationSetFrame) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, 0);
    if (k) k->SetTrackFrame(Arg_GetInt32(args, argc, 0), Arg_GetFloat(args, argc, 1));
}

// 0..1 of the track's animation, in whole frames.
BUILTIN_HANDLER(F_SkeletonAnimationGetPosition) {
    CSkeletonAnimation* k = Synced(self);
    RValue_AssignReal(result, -1);
    if (!k) return;
    const int track = Arg_GetInt32(args, argc, 0);
    // The count is cut to a whole number, so a track shorter than one frame gives 0 and leaves
    // with -1 instead of dividing by zero.
    const int n = int(k->GetTrackFrameCount(nullptr, track));
    if (n == 0) return;
    // Both sides are whole frames: frame 7.8 of 30 gives 7 / 30, about 0.233.
    const double position = double(int(k->GetTrackFrame(track))) / double(n);
    RValue_AssignReal(result, std::clamp(position, 0.0, 1.0));
}

// The fraction wraps into 0..1 and lands on a whole frame.
BUILTIN_HANDLER(F_SkeletonAnimationSetPosition) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    RValue_AssignReal(result, 0);
    if (!k) return;
    const int track = Arg_GetInt32(args, argc, 0);
    // fmod keeps the sign, so 1.25 becomes 0.25, while -0.25 stays negative and the next line
    // lifts it to 0.75. Exactly 1 becomes 0, the first frame.
    double fraction = std::fmod(Arg_GetReal(args, argc, 1), 1.0);
    if (fraction < 0) fraction += 1;
    const int n = int(k->GetTrackFrameCount(nullptr, track));
    // This must come before the clamp, whose upper bound n - 1 would otherwise fall below its
    // lower bound.
    if (n == 0) return;
    // With 30 frames, 0.25 gives 7.5 and lands on frame 7. The upper bound matters when a tiny
    // negative fraction rounds to exactly 1 after the addition: the product is then n, one past
    // the last frame.
    const int frame = std::clamp(int(double(n) * fraction), 0, n - 1);
    k->SetTrackFrame(track, float(frame));
}

// Synced first, so the answer reflects the current image_index; false without a skeleton.
BUILTIN_HANDLER(F_SkeletonAnimationIsFinished) {
    CSkeletonAnimation* k = Synced(self);
    SkeletonResult_Bool(result, k && k->IsFinished(Arg_GetInt32(args, argc, 0)));
}

BUILTIN_HANDLER(F_SkeletonAnimationIsLooping) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    SkeletonResult_Bool(result, k && k->IsLooping(Arg_GetInt32(args, argc, 0)));
}

// The frames the event fires at; [-1] when it never does.
BUILTIN_HANDLER(F_SkeletonAnimationGetEventFrames) {
    CSkeletonAnimation* k = SkeletonArg_Own(self);
    std::vector<double> frames;
    if (k)
        for (float f : k->GetEventFrames(Arg_GetString(args, argc, 0), Arg_GetString(args, argc, 1)))
            frames.push_back(f);
    // A missing skeleton also ends up here, so scripts get an array of at least one element in
    // every case.
    if (frames.empty()) frames.push_back(-1);
    RValue_MakeRealArray(result, frames.data(), int(frames.size()));
}

}  // namespace

// Binds the handlers above to their script names.
void SkeletonAnimation_FillRows() {
    Builtin_ReplaceHandler("skeleton_animation_set", F_SkeletonAnimationSet);
    Builtin_ReplaceHandler("skeleton_animation_set_ext", F_SkeletonAnimationSetExt);
    Builtin_ReplaceHandler("skeleton_animation_get", F_SkeletonAnimationGet);
    // Both names share one handler, which tells them apart only by the argument count.
    Builtin_ReplaceHandler("skeleton_animation_get_ext", F_SkeletonAnimationGet);
    Builtin_ReplaceHandler("skeleton_animation_mix", F_SkeletonAnimationMix);
    Builtin_ReplaceHandler("skeleton_animation_clear", F_SkeletonAnimationClear);
    Builtin_ReplaceHandler("skeleton_animation_get_duration", F_SkeletonAnimationGetDuration);
    Builtin_ReplaceHandler("skeleton_animation_get_frames", F_SkeletonAnimationGetFrames);
    Builtin_ReplaceHandler("skeleton_animation_get_frame", F_SkeletonAnimationGetFrame);
    Builtin_ReplaceHandler("skeleton_animation_set_frame", F_SkeletonAnimationSetFrame);
    Builtin_ReplaceHandler("skeleton_animation_get_position", F_SkeletonAnimationGetPosition);
    Builtin_ReplaceHandler("skeleton_animation_set_position", F_SkeletonAnimationSetPosition);
    Builtin_ReplaceHandler("skeleton_animation_is_finished", F_SkeletonAnimationIsFinished);
    Builtin_ReplaceHandler("skeleton_animation_is_looping", F_SkeletonAnimationIsLooping);
    Builtin_ReplaceHandler("skeleton_animation_get_event_frames", F_SkeletonAnimationGetEventFrames);
}
