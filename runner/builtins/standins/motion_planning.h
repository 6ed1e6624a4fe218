#pragma once
// Motion planners (straight-line and potential-field), until the paths subsystem lands. The null
// implementation moves nothing, fills no path, says so on the debug console and answers false.
// instance is null when the caller is not an instance. Main thread only.
#include <cstdint>

class CInstance;

// One straight step towards the goal, stopping before obstacles of target (-3 all; checkall: not
// only solid ones); true when the goal is reached.
bool Motion_LinearStep(CInstance* instance, float xgoal, float ygoal, float stepSize, int32_t target, bool checkAll);
// Fills path with a straight route; true when it reaches the goal.
bool Motion_LinearPath(CInstance* instance, int32_t path, float xgoal, float ygoal, float stepSize, int32_t target,
                       bool checkAll);
void Motion_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot);
bool Motion_PotentialStep(CInstance* instance, float xgoal, float ygoal, float stepSize, int32_t target,
                          bool checkAll);
bool Motion_PotentialPath(CInstance* instance, int32_t path, float xgoal, float ygoal, float stepSize, float factor,
                          int32_t target, bool checkAll);
