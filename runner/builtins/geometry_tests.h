#pragma once
// Point and rectangle tests against rectangles, circles and triangles. Rectangle results: 0 apart,
// 1 wholly inside, 2 overlapping.

// Barycentric, in doubles: the edge from the first to the second vertex is inside, the edge from
// the second to the third outside; a degenerate triangle holds nothing.
bool Point_InTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3);
// The corners as given (x1 > x2 holds nothing); closed edges.
bool Point_InRectangle(float px, float py, float x1, float y1, float x2, float y2);
bool Point_InCircle(float px, float py, float cx, float cy, float r);
// Both normalised; touching borders overlap.
int Rectangle_InRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2);
// The corners as given.
int Rectangle_InCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r);
// Corners by Point_InTriangle, then a separating-axis test in which touching separates.
int Rectangle_InTriangle(double sx1, double sy1, double sx2, double sy2, double x1, double y1, double x2, double y2,
                         double x3, double y3);
