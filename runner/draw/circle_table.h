#pragma once
// The rim steps of circles, ellipses and rounded rectangles: the precision (a multiple of 4 from 4
// to 64) and the cosines and sines of its precision + 1 steps around the circle.

struct CircleTable {
    int precision;     // steps around the circle
    const float* cos;  // precision + 1 entries; the last equals the first
    const float* sin;  // likewise; both stay valid until the precision next changes
};

// n raised to 4, capped at 64, otherwise rounded down to a multiple of 4; the table is refilled.
void GR_Draw_SetCirclePrecision(int n);
int GR_Draw_GetCirclePrecision();
// Precision 24 (start-up).
void GR_Draw_InitCircleTable();
CircleTable GR_Draw_GetCircleTable();
