// Skeleton events reaching instances: a keyed event crossed by an apply performs the drawing
// instance's Other event 59 with `event_data` the index of a map describing it.
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/event.h"
#include "runner/assets/assets_state.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/event_codes.h"
#include "runner/core/instance.h"
#include "runner/shell/event_data.h"
#include "runner/shell/event_dispatch.h"

void Skeleton_OnAnimationStateEvent(spAnimationState*, spEventType type, spTrackEntry* entry, spEvent* event) {
    // Only keyed events, and only while an instance is drawing or syncing its skeleton.
    if (type != SP_ANIMATION_EVENT || !event || !event->data) return;
    CInstance* instance = Assets_State().drawInstance;
    if (!instance) return;
    const int32_t map = DsMap_CreateFromList({{"name", 0, event->data->name.c_str()},
                                        {"track", double(entry ? entry->trackIndex : 0), nullptr},
                                        {"integer", double(event->intValue), nullptr},
                                        {"float", double(event->floatValue), nullptr},
                                        {"string", 0, event->stringValue.c_str()}});
    EventData_Set(map);  // valid only during Other event 59
    PerformEvent(instance, instance, kEventOther, kOtherAnimationEvent);
    EventData_Set(-1);
    if (map >= 0) DsMap_Destroy(map);
}

bool CSkeletonAnimation::SyncToInstance(CInstance* instance) {
    if (!instance) return false;
    const float f = instance->GetImageIndex() + instance->pendingFrameAdvance;
    instance->pendingFrameAdvance = 0;
    CInstance*& current = Assets_State().drawInstance;
    CInstance* previous = current;
    current = instance;
    const bool applied = Update(f, instance->x, instance->y, instance->imageXScale, instance->imageYScale,
                                instance->imageAngle, nullptr, Sprite_Get(instance->spriteIndex));
    current = previous;
    return applied;
}
