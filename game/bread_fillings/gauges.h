#pragma once
// The four filling gauges of the counter (meat, pickles, mayo, fries): sprite, place (the sprites'
// origin is their top left) and size. The counter draws them, and so does a box press in its place.
struct Gauge {
    double sprite, x, y, w, h;
};
inline constexpr Gauge kGauges[4] = {
    {77, 260, 532, 183, 111}, {74, 422, 537, 169, 106}, {75, 578, 534, 162, 109}, {76, 739, 528, 150, 115}};
