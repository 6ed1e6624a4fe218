#pragma once
// Arabic lines as the game draws them: the text drawer lays glyphs left to right without shaping, so
// a line written in logical order is joined into presentation forms and put in drawing order here.
#include <string>

// `logical` is UTF-8 in reading order. Letters take their joined forms (lam-alef as one ligature);
// a letter joined to neither side stays the plain letter; marks stay before their letter in drawing
// order. A "{n}" placeholder (where the game inserts a number) keeps its place between the segments
// around it.
// Throws std::runtime_error on text that is not UTF-8.
std::string Arabic_DrawingOrder(const std::string& logical);
