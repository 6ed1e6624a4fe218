#pragma once
// One attachment of a skin in the skeleton text.
#include "platform/skeleton/json_fields.h"

#include <string>

struct spSkin;

// Reads the attachment object a under key for the slot and adds it to the skin; points are checked
// and left out. Linked meshes are queued on ctx for ResolveLinkedMeshes.
bool ReadAttachment(JsonReadContext& ctx, spSkin* skin, int slotIndex, const std::string& key, json_object* a,
                    const std::string& where);
