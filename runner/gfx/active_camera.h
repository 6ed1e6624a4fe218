#pragma once
// Whether the active camera looks in perspective (texture tiling covers the view only for a 2D
// camera). The cameras live above the device and install the answer from their static initialiser;
// without them no camera is ever active.

// True when a camera is active and it is not a 2D one.
bool Camera_ActiveIsPerspective();
// Returns true so that it can run from a static initialiser; null removes the answer.
bool ActiveCamera_Install(bool (*isPerspective)());
