#pragma once
// The timelines of an animation beyond bones and slots: constraints, deform, draw order and events.
#include "platform/skeleton/json_fields.h"

struct spAnimation;

bool ReadOtherTimelines(JsonReadContext& ctx, spAnimation* animation, json_object* a, const std::string& where);
