#pragma once
// Makes attachments for the skeleton reader and for the engine's custom attachments; region and
// mesh attachments get their atlas region by path.
#include "platform/skeleton/attachment.h"
#include <string>

struct spAtlas;
struct spSkin;

struct spAttachmentLoader {
    spAtlas* atlas = nullptr;  // not owned; null: attachments without regions
    std::string error;         // why the last createAttachment gave null; empty after a success
};

spAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas);
// The attachment (one reference for the caller), or null with the loader's error set when a region
// or mesh names a region the atlas does not have.
spAttachment* spAttachmentLoader_createAttachment(spAttachmentLoader* loader, spSkin* skin, spAttachmentType type,
                                                  const char* name, const char* path);
void spAttachmentLoader_dispose(spAttachmentLoader* loader);
