#pragma once
// The 48 camera_* and view_* built-ins; registered at pre-initialisation, before the categories.
void Camera_RegisterBuiltins();
