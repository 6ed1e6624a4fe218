#pragma once
// Registers the "Graphic.." built-ins in their order and resets the draw switches and the circle
// precision for the run that starts.
void Graphics_RegisterBuiltins();

// Rows whose handlers live in an area built on this one: each filler puts its handlers into rows by
// name (Builtin_ReplaceHandler) right after the table is registered, so the rows keep their places.
// At most kGraphicsRowFillerSlots fillers; returns true so that it can run from a static initialiser.
using GraphicsRowFiller = void (*)();
constexpr int kGraphicsRowFillerSlots = 8;
bool Graphics_InstallRowFiller(GraphicsRowFiller filler);
