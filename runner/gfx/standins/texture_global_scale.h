#pragma once
// Neighbour interface to the texture global scale that the texture_global_scale built-in sets (the
// drawing subsystem, not part of the runner yet). The null implementation is a plain main-thread
// value, 1 until set; it does not check that the value is a power of two.
int TextureGlobalScale();
void TextureGlobalScale_Set(int scale);
