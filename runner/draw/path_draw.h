#pragma once
// Paths drawn as a line strip in the draw colour.
class CPath;

// round(length / 4) points sampled along the path; unless absolute, shifted so that its first
// point lands on (x, y).
void GR_Draw_Path(const CPath& path, float x, float y, bool absolute);
