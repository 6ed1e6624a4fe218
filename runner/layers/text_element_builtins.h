#pragma once
// The font table sits above the layers: it installs how many font slots there are, the bound of a
// text element's font. Without it no font index is valid.
#include <cstdint>

using LayerFontCountSource = int32_t (*)();
void LayerText_InstallFontCount(LayerFontCountSource source);
