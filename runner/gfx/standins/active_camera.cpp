/*
 * Answers that no perspective camera is active, whatever callers do.
 */
#include "runner/gfx/standins/active_camera.h"

bool Camera_ActiveIsPerspective() { return false; }
