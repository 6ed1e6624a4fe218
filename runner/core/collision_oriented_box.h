#pragma once
// Separating-axis tests on rotated rectangles (the collision kind "rotated rectangle"). The axes
// are the unit perpendiculars of a box's edges P0->P1 and P1->P2.
#include "runner/core/instance.h"

bool OrientedBox_Overlaps(const OrientedBox& a, const OrientedBox& b);
bool OrientedBox_ContainsPoint(const OrientedBox& box, float px, float py);
bool OrientedBox_OverlapsLine(const OrientedBox& box, float x1, float y1, float x2, float y2);
// The ellipse centred at (cx, cy) with radii rx, ry.
bool OrientedBox_OverlapsEllipse(const OrientedBox& box, float cx, float cy, float rx, float ry);
// An axis-aligned rectangle as a box.
OrientedBox OrientedBox_FromRect(float left, float top, float right, float bottom);
