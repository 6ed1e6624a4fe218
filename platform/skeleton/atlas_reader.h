#pragma once
// The atlas text's grammar (FORMAT.md): page blocks and region blocks of the editor's 4.0 export,
// with the older per-field region forms.
#include "platform/skeleton/atlas.h"

#include <string>
#include <string_view>

// Adds the text's pages and regions to atlas, calling create (may be null) for each page after its
// entries and before its regions. False with *error naming the line and field at the first fault.
bool AtlasReader_Read(spAtlas* atlas, std::string_view text, const std::string& dir, spAtlasPageCreateTexture create,
                      std::string* error);
