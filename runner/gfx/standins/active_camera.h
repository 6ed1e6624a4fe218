#pragma once
// Stand-in for the active camera that texture tiling asks about, until cameras land: no camera is
// ever active, so none is a perspective one.

// True when a camera is active and its projection is not orthographic.
bool Camera_ActiveIsPerspective();
