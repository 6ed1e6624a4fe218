#pragma once
// The language table of the flags room: a flag's label settings, by language (global.lang, the
// flag's frame).
struct FlagLabel {
    double xscale, yscale, x, y;
};
constexpr FlagLabel kFlagLabel[14] = {
    {1, 1, 42, 27},    {0.9, 1, 44, 25}, {0.9, 1, 44, 25}, {0.8, 1, 44, 25}, {0.7, 1, 44, 25},
    {0.9, 1, 44, 25},  {0.9, 1, 44, 25}, {0.9, 1, 44, 25}, {0.9, 1, 44, 39}, {0.9, 1, 44, 30},
    {0.9, 1, 44, 25},  {0.9, 1, 44, 25}, {0.9, 1, 44, 25}, {0.9, 1, 44, 25}};

// The greeting's raise over its line (y) by language; Indonesian is drawn narrower.
constexpr double kGreetingRaise[14] = {17, 0, 0, 0, 0, 0, 0, 6, 20, 8, 8, 6, 6, 0};
