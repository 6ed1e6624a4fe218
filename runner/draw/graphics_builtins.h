#pragma once
// Registers the "Graphic.." built-ins in their order and resets the draw switches and the circle
// precision for the run that starts.
void Graphics_RegisterBuiltins();
