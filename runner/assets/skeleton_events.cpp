// Skeleton events reaching instances: a keyed event crossed by an apply performs the drawing
// instance's Other event 59 with `event_data` the index of a map describing it.
#include <iterator>

#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/event.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/sprite_draw.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/instance.h"
#include "runner/core/instance_variable_rows.h"
#include "runner/shell/event_dispatch.h"

namespace {

constexpr int kEventOther = 7;
constexpr int kOtherSkeletonEvent = 59;

int32_t g_eventData = -1;  // valid only during Other event 59

bool GetEventData(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, g_eventData); }

const InstanceVariableRow kRows[] = {{"event_data", GetEventData, nullptr}};
[[maybe_unused]] const bool g_rowsAdded = InstanceVariableRows_Add(kRows, int(std::size(kRows)));

}  // namespace

void Skeleton_OnAnimationStateEvent(spAnimationState*, spEventType type, spTrackEntry* entry, spEvent* event) {
    // Only keyed events, and only while an instance is drawing or syncing its skeleton.
    if (type != SP_ANIMATION_EVENT || !event || !event->data) return;
    CInstance* instance = CurrentDrawInstance;
    if (!instance) return;
    g_eventData = DsMap_CreateFromList({{"name", 0, event->data->name.c_str()},
                                        {"track", double(entry ? entry->trackIndex : 0), nullptr},
                                        {"integer", double(event->intValue), nullptr},
                                        {"float", double(event->floatValue), nullptr},
                                        {"string", 0, event->stringValue.c_str()}});
    PerformEvent(instance, instance, kEventOther, kOtherSkeletonEvent);
    if (g_eventData >= 0) {
        DsMap_Destroy(g_eventData);
        g_eventData = -1;
    }
}

bool CSkeletonAnimation::SyncToInstance(CInstance* instance) {
    if (!instance) return false;
    const float f = instance->GetImageIndex() + instance->pendingFrameAdvance;
    instance->pendingFrameAdvance = 0;
    CInstance* previous = CurrentDrawInstance;
    CurrentDrawInstance = instance;
    const bool applied = Update(f, instance->x, instance->y, instance->imageXScale, instance->imageYScale,
                                instance->imageAngle, nullptr, Sprite_Get(instance->spriteIndex));
    CurrentDrawInstance = previous;
    return applied;
}
