#pragma once
// Motion planners: straight-line and potential-field steps towards a goal that stop short of
// blocked positions, one step per call or all at once into a path (the path forms leave the instance
// where it was). object -3 avoids every instance (checkall) or solid ones; any other value avoids
// that object or instance. A null instance moves nothing and answers false. Main thread only.
#include <cstdint>

class CInstance;

struct PotentialSettings {
    float maxRotation = 30;  // degrees per step, also the turn made on the spot
    float rotationStep = 10;
    float ahead = 3;  // look-ahead in steps
    bool onSpot = true;
};

// Degrees, 0 to the right and 90 upwards on a y-down screen.
float Motion_PointDirection(float x1, float y1, float x2, float y2);

// True when the goal is reached (or within one step, even when the goal itself is blocked).
bool Motion_LinearStep(CInstance* instance, float xgoal, float ygoal, float stepSize, int32_t object, bool checkAll);
bool Motion_LinearPath(CInstance* instance, int32_t path, float xgoal, float ygoal, float stepSize, int32_t object,
                       bool checkAll);
// Each value below 1 is stored as 1.
void Motion_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot);
const PotentialSettings& Motion_GetPotentialSettings();
bool Motion_PotentialStep(CInstance* instance, float xgoal, float ygoal, float stepSize, int32_t object,
                          bool checkAll);
bool Motion_PotentialPath(CInstance* instance, int32_t path, float xgoal, float ygoal, float stepSize, float factor,
                          int32_t object, bool checkAll);
// Steps in direction when that turn is allowed and the step and look-ahead points are free.
bool Motion_TryDirection(float direction, CInstance* instance, float stepSize, int32_t object, bool checkAll);
